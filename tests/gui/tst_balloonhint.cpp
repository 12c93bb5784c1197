/*
 * Checks the floating hint window. showAtCursor and showAt put up one visible BalloonHint as a
 * top-level window and record its header, text and time. lastShown returns that record, and
 * forgetLastShown clears it before each test. The helpers find the visible hints among the
 * application's top-level widgets and read their non-empty label texts, so each case looks at the
 * hint as it is shown on screen. The cases check that a second call replaces the first hint, that
 * the hint hides after its time while the record stays, that showing it leaves the focused editor
 * active, and that a point past the screen edge is pulled back inside the available area.
 */
#include "gui/BalloonHint.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using nw::gui::BalloonHint;

namespace {

// Keeps only the BalloonHint windows that are visible, so a hint that has timed out and hidden is
// no longer counted.
QList<BalloonHint*> visibleHints()
{
    QList<BalloonHint*> hints;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* hint = qobject_cast<BalloonHint*>(widget); hint && hint->isVisible())
            hints << hint;
    }
    return hints;
}

// Skips empty labels, so a label with no text can never make a contains() check match.
QStringList labelTexts(const QWidget* widget)
{
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

} // namespace

class TestBalloonHint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void showAtCursorIsRecorded();
    void nextHintReplacesTheShowingOne();
    void hidesAfterItsTime();
    void neverTakesTheFocus();
    void staysOnTheScreen();
};

// QtTest runs init before every test function, so a record left by an earlier case cannot satisfy
// a later case's checks.
void TestBalloonHint::init()
{
    BalloonHint::forgetLastShown();
}

void TestBalloonHint::showAtCursorIsRecorded()
{
    // Once cleared, the record's header is an empty QString, and the first show must replace it.
    QCOMPARE(BalloonHint::lastShown().header, QString());
    BalloonHint::showAtCursor(QStringLiteral("Successfully Saved"), QStringLiteral("Saved: /tmp/a.zxx"), 2000);
    const BalloonHint::Shown shown = BalloonHint::lastShown();
    QCOMPARE(shown.header, QStringLiteral("Successfully Saved"));
    QCOMPARE(shown.text, QStringLiteral("Saved: /tmp/a.zxx"));
    QCOMPARE(shown.milliseconds, 2000);
    const QList<BalloonHint*> hints = visibleHints();
    QCOMPARE(hints.size(), 1);
    QVERIFY(labelTexts(hints.first()).contains(QStringLiteral("Successfully Saved")));
}

void TestBalloonHint::nextHintReplacesTheShowingOne()
{
    BalloonHint::showAt(QPoint(50, 50), QStringLiteral("Bookmark"), QStringLiteral("Bookmark Set"), 5000);
    BalloonHint::showAt(QPoint(80, 80), QStringLiteral("Search"), QStringLiteral("Search string not found"), 5000);
    const QList<BalloonHint*> hints = visibleHints();
    QCOMPARE(hints.size(), 1);
    const QStringList texts = labelTexts(hints.first());
    QVERIFY(texts.contains(QStringLiteral("Search string not found")));
    QVERIFY(!texts.contains(QStringLiteral("Bookmark Set")));
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Search"));
}

void TestBalloonHint::hidesAfterItsTime()
{
    // A 20 ms lifetime lets the hint vanish well within QTRY_VERIFY's default wait.
    BalloonHint::showAt(QPoint(50, 50), QStringLiteral("Auto Focus Item"), QStringLiteral("Delay"), 20);
    QCOMPARE(visibleHints().size(), 1);
    QTRY_VERIFY(visibleHints().isEmpty());
    // The record stays for whoever asks later.
    QCOMPARE(BalloonHint::lastShown().header, QStringLiteral("Auto Focus Item"));
}

void TestBalloonHint::neverTakesTheFocus()
{
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    QTRY_COMPARE(QApplication::focusWidget(), &edit);

    BalloonHint::showAtCursor(QStringLiteral("Bookmark"), QStringLiteral("Bookmark Set"), 2000);
    QCOMPARE(visibleHints().size(), 1);
    // Gives any late activation of the hint window 50 ms to happen before the focus is checked
    // again.
    QTest::qWait(50);
    QCOMPARE(QApplication::focusWidget(), &edit);
    QCOMPARE(QApplication::activeWindow(), &edit);
}

void TestBalloonHint::staysOnTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The requested point lies 500 pixels right of and below the corner of the available area, so
    // the hint can pass only if it is moved back.
    BalloonHint::showAt(area.bottomRight() + QPoint(500, 500), QStringLiteral("Compact Un-Successful"),
                        QStringLiteral("Compact"), 2000);
    const QList<BalloonHint*> hints = visibleHints();
    QCOMPARE(hints.size(), 1);
    // frameGeometry includes the window frame, so the whole hint, and not just its contents, must
    // lie inside the area.
    QVERIFY2(area.contains(hints.first()->frameGeometry()), "hint outside the screen");
}

QTEST_MAIN(TestBalloonHint)
#include "tst_balloonhint.moc"
