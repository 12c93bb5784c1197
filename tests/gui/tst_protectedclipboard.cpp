/*
 * Checks what a ProtectedClipboard leaves on the system clipboard once it is destroyed, using four
 * table rows. Each row copies text while a lambda reports whether the shown item is protected, may
 * replace that text with an open copy or another program's text, flips the protected flag, and
 * destroys the guard. The rows expect a protected copy to be gone, while open text and another
 * program's text stay.
 */
#include "gui/ProtectedClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <memory>

using namespace nw::gui;

class TestProtectedClipboard : public QObject
{
    Q_OBJECT

private slots:
    // Emptied before every row so that text left by an earlier row cannot match the expected
    // value.
    void init() { QGuiApplication::clipboard()->clear(); }
    void protectedTextLeavesWithTheProgram_data();
    void protectedTextLeavesWithTheProgram();
};

void TestProtectedClipboard::protectedTextLeavesWithTheProgram_data()
{
    QTest::addColumn<bool>("copiedFromProtected");
    QTest::addColumn<QString>("replacedBy"); // "" nothing, "open": ours from an open item, "other": another program
    QTest::addColumn<QString>("left");       // on the clipboard once the program ended

    QTest::newRow("copied from a protected item") << true << ""
                                                  << "";
    QTest::newRow("copied from an open item") << false << ""
                                              << "open text";
    QTest::newRow("protected copy replaced by an open one") << true << "open"
                                                            << "open text";
    QTest::newRow("protected copy replaced by another program") << true << "other"
                                                                << "their text";
}

void TestProtectedClipboard::protectedTextLeavesWithTheProgram()
{
    QFETCH(bool, copiedFromProtected);
    QFETCH(QString, replacedBy);
    QFETCH(QString, left);

    bool shownIsProtected = copiedFromProtected;
    bool ours = true; // the offscreen clipboard reports no owner; the system's answer is played here
    // Both lambdas capture the flags by reference, so setting them below changes what the guard is
    // told. The second argument is passed as null.
    auto guard = std::make_unique<ProtectedClipboard>([&] { return shownIsProtected; }, nullptr,
                                                      [&](QClipboard::Mode) { return ours; });
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(copiedFromProtected ? QStringLiteral("secret text") : QStringLiteral("open text"));
    if (replacedBy == QLatin1String("open")) {
        shownIsProtected = false;
        clipboard->setText(QStringLiteral("open text"));
    } else if (replacedBy == QLatin1String("other")) {
        ours = false;
        clipboard->setText(QStringLiteral("their text"));
    }
    // Moving on to another item changes nothing about what was copied.
    shownIsProtected = !shownIsProtected;
    // The guard is destroyed here, so its effect on the clipboard is checked right after. In the
    // first row the expected text is empty.
    guard.reset();
    QCOMPARE(clipboard->text(), left);
}

QTEST_MAIN(TestProtectedClipboard)
#include "tst_protectedclipboard.moc"
