#include "store/PkwareCipher.h"

#include <QtTest>

#include <vector>

using namespace nw;

class TestPkwareCipher : public QObject
{
    Q_OBJECT

private slots:
    void decipheringTogetherDeciphersEachAlone_data();
    void decipheringTogetherDeciphersEachAlone();
};

void TestPkwareCipher::decipheringTogetherDeciphersEachAlone_data()
{
    QTest::addColumn<QList<int>>("sizes");

    QTest::newRow("none") << QList<int>{};
    QTest::newRow("one") << QList<int>{1000};
    QTest::newRow("equal, more than run at once") << QList<int>(11, 300);
    // Buffers ending at different points, so others take the places of those done; empty ones
    // in between.
    QTest::newRow("uneven") << QList<int>{5000, 1, 0, 77, 4096, 12, 3000, 0, 250, 251, 9999, 2, 640, 8, 1500, 33};
}

// Each buffer comes out as its own cipher alone deciphers it, and each cipher is left with the
// keys it would have: what follows it in the same member deciphers alike.
void TestPkwareCipher::decipheringTogetherDeciphersEachAlone()
{
    QFETCH(QList<int>, sizes);

    std::vector<QByteArray> plain;
    std::vector<QByteArray> enciphered;
    std::vector<PkwareCipher> together;
    std::vector<PkwareCipher> alone;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        QByteArray bytes(sizes[i] + 64, Qt::Uninitialized);
        for (qsizetype j = 0; j < bytes.size(); ++j)
            bytes[j] = char((j * 31 + i * 7) ^ (j >> 3));
        plain.push_back(bytes);
        const QByteArray password = "pass" + QByteArray::number(i);
        PkwareCipher encipher(password);
        encipher.encipher(bytes.data(), bytes.size());
        enciphered.push_back(bytes);
        together.emplace_back(password);
        alone.emplace_back(password);
    }
    std::vector<QByteArray> ahead = enciphered;
    std::vector<PkwareCipher::Buffer> buffers;
    for (qsizetype i = 0; i < sizes.size(); ++i)
        buffers.push_back({&together[std::size_t(i)], ahead[std::size_t(i)].data(), sizes[i]});
    PkwareCipher::decipherTogether(buffers.data(), qsizetype(buffers.size()));
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const auto at = std::size_t(i);
        QByteArray single = enciphered[at];
        alone[at].decipher(single.data(), sizes[i]);
        QCOMPARE(ahead[at].left(sizes[i]), single.left(sizes[i]));
        together[at].decipher(ahead[at].data() + sizes[i], 64);
        QCOMPARE(ahead[at], plain[at]);
    }
}

QTEST_MAIN(TestPkwareCipher)
#include "tst_pkwarecipher.moc"
