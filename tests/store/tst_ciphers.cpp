/*
 * Checks the store's string ciphers, their text forms and the password helpers built on them.
 * Expected bytes are rebuilt from nettle's raw ECB, SHA-1 and an XOR, so they do not depend on
 * encipherBytes. Fixed Base64 strings pin the stored format. Round trips check that lengths are
 * kept, and the password rows check matching, refusal and which passwords can be stored.
 */
#include "store/Base64.h"
#include "store/Ciphers.h"
#include "store/Passwords.h"

#include <QtTest>

#include <nettle/arctwo.h>
#include <nettle/blowfish.h>
#include <nettle/sha1.h>

using namespace nw;

// Lets StringCipher be a QTest column type, so addColumn<StringCipher> and QFETCH can carry it.
Q_DECLARE_METATYPE(nw::StringCipher)

namespace {

// Shared key text for the RC2 rows. The pinned text forms and the damaged-password row were made
// with exactly these characters, so any edit breaks them. It is plain ASCII, so its Latin-1 bytes
// equal its Windows-1252 bytes.
const QString kPassPhrase = QStringLiteral("QuietHarborLanternsGlowOverMossyStones#BlueKettleHumsSoftlyAtMidnight");

// One block through nettle directly, keyed with raw key bytes.
QByteArray ecbEncipher(StringCipher cipher, const QByteArray& key, const QByteArray& block, unsigned rc2Bits = 1024)
{
    // Always yields exactly 8 bytes, and nettle reads 8 bytes from block, so callers must pass a
    // full block.
    QByteArray out(8, '\0');
    const auto* keyData = reinterpret_cast<const uint8_t*>(key.constData());
    const auto* in = reinterpret_cast<const uint8_t*>(block.constData());
    auto* dst = reinterpret_cast<uint8_t*>(out.data());
    if (cipher == StringCipher::Rc2) {
        arctwo_ctx ctx;
        // The last argument is the effective key bits; it defaults to 1024 for callers that do not
        // set it. Blowfish rows ignore rc2Bits.
        arctwo_set_key_ekb(&ctx, std::size_t(key.size()), keyData, rc2Bits);
        arctwo_encrypt(&ctx, 8, dst, in);
    } else {
        blowfish_ctx ctx;
        // The key length comes from the key's size; in shortInputsChainFromTheIv the key is a
        // 20-byte SHA-1 digest.
        blowfish_set_key(&ctx, std::size_t(key.size()), keyData);
        blowfish_encrypt(&ctx, 8, dst, in);
    }
    return out;
}

// Returns the 20-byte SHA1_DIGEST_SIZE digest, which the IV test uses as the cipher key.
QByteArray sha1(const QByteArray& bytes)
{
    QByteArray digest(SHA1_DIGEST_SIZE, '\0');
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, std::size_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    return digest;
}

// The result is as long as the shorter input. For example, "abc" XOR an 8-byte block gives 3
// bytes, which is how the tail rule drops the unused keystream.
QByteArray xorBytes(const QByteArray& a, const QByteArray& b)
{
    QByteArray out(qMin(a.size(), b.size()), '\0');
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(a[i] ^ b[i]);
    return out;
}

} // namespace

// moc finds the private slots, and QtTest runs each *_data slot before its partner to build the
// rows that QFETCH reads by column name.
class TestCiphers : public QObject
{
    Q_OBJECT

private slots:
    void publishedBlockVectors_data();
    void publishedBlockVectors();
    void shortInputsChainFromTheIv_data();
    void shortInputsChainFromTheIv();
    void pinnedTextForms_data();
    void pinnedTextForms();
    void roundTrip_data();
    void roundTrip();
    void fiveCharacterPasswordIsEightCharacters();
    void longPasswordBreaksAfter76Characters();
    void wrongAnswersDoNotMatch_data();
    void wrongAnswersDoNotMatch();
    void emptyPasswordIsNeverEnciphered();
    void damagedStoredPasswordMatchesNothing_data();
    void damagedStoredPasswordMatchesNothing();
    void storablePasswords_data();
    void storablePasswords();
};

// The block ciphers underneath, as the format needs them: RC2 by RFC 2268 (including the full
// 1024-bit effective key schedule the password cipher uses) and Blowfish in its published byte
// order.
void TestCiphers::publishedBlockVectors_data()
{
    // The rc2Bits column only matters for RC2 rows; the Blowfish rows pass 0.
    QTest::addColumn<StringCipher>("cipher");
    QTest::addColumn<uint>("rc2Bits");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("expected");

    // The RC2 rows vary the effective key bits; the 64- and 128-bit rows share one key, so a wrong
    // bit reduction changes only the output.
    QTest::newRow("rc2 rfc2268 ekb 63") << StringCipher::Rc2 << 63u << QByteArray::fromHex("0000000000000000")
                                        << QByteArray::fromHex("0000000000000000")
                                        << QByteArray::fromHex("ebb773f993278eff");
    QTest::newRow("rc2 rfc2268 ekb 64") << StringCipher::Rc2 << 64u
                                        << QByteArray::fromHex("88bca90e90875a7f0f79c384627bafb2")
                                        << QByteArray::fromHex("0000000000000000")
                                        << QByteArray::fromHex("1a807d272bbe5db1");
    QTest::newRow("rc2 rfc2268 ekb 128") << StringCipher::Rc2 << 128u
                                         << QByteArray::fromHex("88bca90e90875a7f0f79c384627bafb2")
                                         << QByteArray::fromHex("0000000000000000")
                                         << QByteArray::fromHex("2269552ab0f85ca6");
    // Gutmann's vectors for 1024 effective bits: the expanded key's first byte goes once more
    // through the permutation table and nothing else is reduced.
    QTest::newRow("rc2 ekb 1024 zero key")
        << StringCipher::Rc2 << 1024u << QByteArray::fromHex("00000000000000000000000000000000")
        << QByteArray::fromHex("0000000000000000") << QByteArray::fromHex("1c198a838df028b7");
    QTest::newRow("rc2 ekb 1024 counting key")
        << StringCipher::Rc2 << 1024u << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
        << QByteArray::fromHex("0000000000000000") << QByteArray::fromHex("50dc0162bd757f31");
    // Blowfish rows use 8-byte keys straight into blowfish_set_key, with no SHA-1 step.
    QTest::newRow("blowfish zero") << StringCipher::Blowfish << 0u << QByteArray::fromHex("0000000000000000")
                                   << QByteArray::fromHex("0000000000000000")
                                   << QByteArray::fromHex("4ef997456198dd78");
    QTest::newRow("blowfish ones") << StringCipher::Blowfish << 0u << QByteArray::fromHex("ffffffffffffffff")
                                   << QByteArray::fromHex("ffffffffffffffff")
                                   << QByteArray::fromHex("51866fd5b85ecb8a");
    QTest::newRow("blowfish mixed") << StringCipher::Blowfish << 0u << QByteArray::fromHex("3000000000000000")
                                    << QByteArray::fromHex("1000000000000001")
                                    << QByteArray::fromHex("7d856f9a613063f2");
}

void TestCiphers::publishedBlockVectors()
{
    QFETCH(StringCipher, cipher);
    QFETCH(uint, rc2Bits);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, expected);

    // Comparing hex strings makes a failure print readable bytes.
    QCOMPARE(ecbEncipher(cipher, key, plain, rc2Bits).toHex(), expected.toHex());
}

// An 8-byte input is one CBC block from the IV: E(P xor IV) with IV = E(FF x 8); a shorter one
// is P xor E(IV). The key is the SHA-1 of the key text's Windows-1252 bytes (not UTF-8).
void TestCiphers::shortInputsChainFromTheIv_data()
{
    QTest::addColumn<StringCipher>("cipher");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QByteArray>("keyBytes");
    QTest::addColumn<QByteArray>("plain");

    // ü and € are 0xFC and 0x80 in Windows-1252. Latin-1 has no €, so this key tells Windows-1252
    // apart from both Latin-1 and UTF-8.
    const QString umlautKey = QString::fromUtf16(u"Schl\u00FCssel\u20AC");
    const QByteArray umlautKeyBytes("Schl\xFCssel\x80");
    QTest::newRow("rc2 block") << StringCipher::Rc2 << kPassPhrase << kPassPhrase.toLatin1() << QByteArray("Password");
    QTest::newRow("rc2 tail") << StringCipher::Rc2 << kPassPhrase << kPassPhrase.toLatin1() << QByteArray("abc");
    // The literal is split so that \xFF does not swallow the hex digits "da". The explicit length
    // 8 keeps the embedded 0x00 bytes in the block.
    QTest::newRow("blowfish block") << StringCipher::Blowfish << umlautKey << umlautKeyBytes
                                    << QByteArray("\x00\x01\xFE\xFF"
                                                  "data",
                                                  8);
    // Seven bytes take the tail path, one short of a block.
    QTest::newRow("blowfish tail") << StringCipher::Blowfish << umlautKey << umlautKeyBytes << QByteArray("1234567");
}

void TestCiphers::shortInputsChainFromTheIv()
{
    QFETCH(StringCipher, cipher);
    QFETCH(QString, keyText);
    QFETCH(QByteArray, keyBytes);
    QFETCH(QByteArray, plain);

    // Builds the key and IV independently: key = SHA-1 of the code-page bytes, IV = E_key(FF x 8).
    const QByteArray key = sha1(keyBytes);
    const QByteArray iv = ecbEncipher(cipher, key, QByteArray(8, '\xFF'));
    // Exactly 8 bytes gives E(P xor IV). Anything shorter, for example "abc", is XORed with the
    // first 3 bytes of E(IV).
    const QByteArray expected = plain.size() == 8 ? ecbEncipher(cipher, key, xorBytes(plain, iv))
                                                  : xorBytes(plain, ecbEncipher(cipher, key, iv));

    // The code under test gets keyText as a QString, so it must do the code-page conversion and
    // hashing itself. Both directions are checked against the independent bytes.
    QCOMPARE(encipherBytes(cipher, plain, keyText).toHex(), expected.toHex());
    QCOMPARE(decipherBytes(cipher, expected, keyText).toHex(), plain.toHex());
}

// Text forms of stored packages must keep opening: these were checked once against a separate
// implementation of the chaining on another cipher library and are kept fixed, so any change of
// the chaining, the tail rule, the key derivation or the text form shows here.
void TestCiphers::pinnedTextForms_data()
{
    QTest::addColumn<StringCipher>("cipher");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("textForm");

    // Base64 length is 4 * ceil(n/3). So 5 bytes give 8 characters with one '=', 10 give 16 with
    // "==", 16 give 24 with "==", and 61 give 84, broken by CRLF after the 76th character.
    QTest::newRow("password, 5 chars") << StringCipher::Rc2 << kPassPhrase << QStringLiteral("Hello")
                                       << QStringLiteral("kr0OJEU=");
    QTest::newRow("password, block + 2") << StringCipher::Rc2 << kPassPhrase << QStringLiteral("Secret1234")
                                         << QStringLiteral("QAT00nOJ8yG7yQ==");
    QTest::newRow("password, two blocks") << StringCipher::Rc2 << kPassPhrase << QStringLiteral("ABCDEFGHIJKLMNOP")
                                          << QStringLiteral("Ti7Juxh1poZkp0wX4SJgWA==");
    QTest::newRow("password, 61 chars")
        << StringCipher::Rc2 << kPassPhrase
        << QStringLiteral("The quick brown fox jumps over the lazy dog; pack my box now!")
        << QStringLiteral("h1ztWfNefKn4pJhGJbhN3olyT8pdd6YtDVVENLVXi492RyqL0PgAXZx7Tqj5D+TC0tTuxulG5JiP\r\n1fKY+w==");
    QTest::newRow("content, one block") << StringCipher::Blowfish << QStringLiteral("k") << QStringLiteral("abcdefgh")
                                        << QStringLiteral("H//X6ZU76qY=");
    // Ü and € must become one byte each, so the 20 characters give 20 bytes (two blocks and a
    // 4-byte tail). That is 28 Base64 characters ending in one '='.
    QTest::newRow("content, code page text")
        << StringCipher::Blowfish << QStringLiteral("Secret1234")
        << QString::fromUtf16(u"Hello, World! \u00DCber \u20AC") << QStringLiteral("4iapAJSW/80eaOSNykIfWW+33v8=");
}

void TestCiphers::pinnedTextForms()
{
    QFETCH(StringCipher, cipher);
    QFETCH(QString, keyText);
    QFETCH(QString, plain);
    QFETCH(QString, textForm);

    // Rc2 rows go through the password functions and Blowfish rows through the content functions;
    // each row checks both directions.
    if (cipher == StringCipher::Rc2) {
        QCOMPARE(EncipherPassword(plain, keyText), textForm);
        QCOMPARE(DecipherPassword(textForm, keyText), plain);
    } else {
        QCOMPARE(EncipherContent(plain, keyText), textForm);
        QCOMPARE(DecipherContent(textForm, keyText), plain);
    }
}

void TestCiphers::roundTrip_data()
{
    QTest::addColumn<StringCipher>("cipher");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("plain");

    const QString lengths = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
    // Lengths 0, 1, 7, 8, 9, 15, 16, 17 and 24 cover empty, tail only, one exact block, block plus
    // tail, and several blocks.
    for (const int length : {0, 1, 7, 8, 9, 15, 16, 17, 24}) {
        QTest::addRow("rc2, %d chars", length) << StringCipher::Rc2 << kPassPhrase << lengths.left(length);
        QTest::addRow("blowfish, %d chars", length)
            << StringCipher::Blowfish << QStringLiteral("pw") << lengths.left(length);
    }
    // Characters outside ASCII must come back unchanged through the content text functions.
    QTest::newRow("code page characters") << StringCipher::Blowfish << QString::fromUtf16(u"\u20ACuro")
                                          << QString::fromUtf16(u"\u00E9t\u00E9 \u20AC\r\n\u0178\u00FF\u0081");
    // A null key text must still round-trip.
    QTest::newRow("empty key text") << StringCipher::Blowfish << QString() << QStringLiteral("content");
    // 300 copies of a 14-character line make 4200 bytes, exactly 525 blocks. Its Base64 spans many
    // CRLF-broken lines.
    QTest::newRow("long content") << StringCipher::Blowfish << QStringLiteral("pw")
                                  << QStringLiteral("{\\rtf1 line}\r\n").repeated(300);
}

void TestCiphers::roundTrip()
{
    QFETCH(StringCipher, cipher);
    QFETCH(QString, keyText);
    QFETCH(QString, plain);

    const QByteArray bytes = plain.toLatin1(); // only the length matters for the byte level
    const QByteArray enciphered = encipherBytes(cipher, bytes, keyText);
    // The ciphertext is exactly as long as the input, so no padding is added.
    QCOMPARE(enciphered.size(), bytes.size());
    // Inputs of 0 to 3 bytes are not checked for a change; the empty row cannot differ at all.
    if (bytes.size() >= 4)
        QVERIFY(enciphered != bytes);
    QCOMPARE(decipherBytes(cipher, enciphered, keyText), bytes);

    // Also round-trips the text form through the API that the cipher belongs to.
    if (cipher == StringCipher::Rc2)
        QCOMPARE(DecipherPassword(EncipherPassword(plain, keyText), keyText), plain);
    else
        QCOMPARE(DecipherContent(EncipherContent(plain, keyText), keyText), plain);
}

void TestCiphers::fiveCharacterPasswordIsEightCharacters()
{
    // Five bytes give ceil(5/3) = 2 Base64 groups, which is 8 characters with one '='. Decoding
    // gives back 5 bytes, so the password is not padded to a block.
    const QString stored = storedPasswordFor(QStringLiteral("abcde"), kPassPhrase);
    QCOMPARE(stored.size(), 8);
    QCOMPARE(stored.count(QLatin1Char('=')), 1);
    QVERIFY(stored.endsWith(QLatin1Char('=')));
    QCOMPARE(base64Bytes(stored).size(), 5);
    QVERIFY(passwordMatches(stored, QStringLiteral("abcde"), kPassPhrase));
}

void TestCiphers::longPasswordBreaksAfter76Characters()
{
    // 29 characters twice plus "!!!" is 61.
    const QString password = QStringLiteral("Correct-Horse-Battery-Staple-").repeated(2) + QStringLiteral("!!!");
    QCOMPARE(password.size(), 61);
    const QString stored = storedPasswordFor(password, kPassPhrase);

    // 61 bytes give 21 groups, or 84 characters. The single CRLF sits after character 76 and
    // leaves 8 characters after it, 86 in total.
    QCOMPARE(stored.indexOf(QLatin1String("\r\n")), 76);
    QCOMPARE(stored.count(QLatin1String("\r\n")), 1);
    QCOMPARE(stored.size(), 76 + 2 + 8); // 61 bytes = 84 Base64 characters
    QVERIFY(passwordMatches(stored, password, kPassPhrase));
}

void TestCiphers::wrongAnswersDoNotMatch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("passPhrase");

    QTest::newRow("other case") << QStringLiteral("secret1234") << kPassPhrase;
    QTest::newRow("prefix") << QStringLiteral("Secret123") << kPassPhrase;
    QTest::newRow("trailing blank") << QStringLiteral("Secret1234 ") << kPassPhrase;
    QTest::newRow("empty") << QString() << kPassPhrase;
    QTest::newRow("right answer, other pass phrase")
        << QStringLiteral("Secret1234") << QStringLiteral("another phrase");
}

void TestCiphers::wrongAnswersDoNotMatch()
{
    QFETCH(QString, typed);
    QFETCH(QString, passPhrase);

    // Every row is checked against the same stored value of "Secret1234" under kPassPhrase.
    const QString stored = storedPasswordFor(QStringLiteral("Secret1234"), kPassPhrase);
    // The right answer is confirmed first, so a row that fails cannot be blamed on a bad stored
    // value.
    QVERIFY(passwordMatches(stored, QStringLiteral("Secret1234"), kPassPhrase));
    QVERIFY(!passwordMatches(stored, typed, passPhrase));
}

void TestCiphers::emptyPasswordIsNeverEnciphered()
{
    // An empty password is stored as empty, and an empty stored value matches only an empty typed
    // answer.
    QCOMPARE(storedPasswordFor(QString(), kPassPhrase), QString());
    QCOMPARE(EncipherPassword(QString(), kPassPhrase), QString());
    QVERIFY(passwordMatches(QString(), QString(), kPassPhrase));
    QVERIFY(!passwordMatches(QString(), QStringLiteral("x"), kPassPhrase));
}

void TestCiphers::damagedStoredPasswordMatchesNothing_data()
{
    QTest::addColumn<QString>("stored");

    // "!!!*" has no Base64 in it. One character carries only 6 bits, too few for a byte.
    QTest::newRow("no Base64 at all") << QStringLiteral("!!!*");
    QTest::newRow("one stray character") << QStringLiteral("Q");
    // Differs from the pinned "Secret1234" form in one character.
    QTest::newRow("one character changed") << QStringLiteral("QAE44nBJ9zY5oS=="); // "Secret1234" with a slip
}

void TestCiphers::damagedStoredPasswordMatchesNothing()
{
    QFETCH(QString, stored);

    // The first two decipher to nothing at all; an empty answer must still not open the item.
    QVERIFY(!passwordMatches(stored, QString(), kPassPhrase));
    // Even the original answer must not open a damaged value.
    QVERIFY(!passwordMatches(stored, QStringLiteral("Secret1234"), kPassPhrase));
}

void TestCiphers::storablePasswords_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("storable");

    // Storable here means every character has a Windows-1252 byte. Greek Omega does not, and the
    // emoji is a UTF-16 surrogate pair.
    QTest::newRow("ascii") << QStringLiteral("Secret1234") << true;
    QTest::newRow("latin letters and euro") << QString::fromUtf16(u"\u00C4rger\u20AC") << true;
    QTest::newRow("greek") << QString::fromUtf16(u"\u03A9mega") << false;
    QTest::newRow("emoji") << QString::fromUtf16(u"key\U0001F511") << false;
}

void TestCiphers::storablePasswords()
{
    QFETCH(QString, password);
    QFETCH(bool, storable);

    QCOMPARE(isStorablePassword(password), storable);
    // Storable passwords must then survive storing and matching.
    if (storable)
        QVERIFY(passwordMatches(storedPasswordFor(password, kPassPhrase), password, kPassPhrase));
}

// Supplies main without a GUI. The moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_GUILESS_MAIN(TestCiphers)
#include "tst_ciphers.moc"
