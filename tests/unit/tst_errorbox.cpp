/*
 * Checks where an exception thrown by a handler ends up: returned as text, shown in a box or
 * logged as a warning, and when the box of a session's end appears. A hook set before each test
 * gathers the box messages in MShown, and the tests compare that list after each call.
 */
#include "TestSystem.h"
#include "core/FileError.h"
#include "ui/ErrorBox.h"
#include "ui/SystemSessionEnd.h"

#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <stdexcept>

class TErrorBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void AnEscapingErrorIsShownOrLogged_data();
    void AnEscapingErrorIsShownOrLogged();
    void SessionErrorBoxKeepsTheAnswerWaitingOnlyWhereAllowed();

private:
    QStringList MShown;
};

void TErrorBoxTest::init()
{
    SetErrorBoxHook([this](const QString &Message) { MShown.append(Message); });
}

void TErrorBoxTest::cleanup()
{
    // The hook captures this object, so it is taken out before the list is emptied for the next
    // row.
    SetErrorBoxHook({});
    MShown.clear();
}

void TErrorBoxTest::AnEscapingErrorIsShownOrLogged_data()
{
    QTest::addColumn<QString>("Thrown");
    QTest::addColumn<QString>("Message");
    QTest::newRow("a file error says what the user reads") << "file"
                                                           << "Cannot write file \"x\".";
    QTest::newRow("any other error says what it is") << "other"
                                                     << "bad allocation";
    QTest::newRow("nothing escapes") << ""
                                     << "";
}

void TErrorBoxTest::AnEscapingErrorIsShownOrLogged()
{
    QFETCH(QString, Thrown);
    QFETCH(QString, Message);
    const auto Handler = [&] {
        if (Thrown == "file")
            throw TFileError(Message);
        if (Thrown == "other")
            throw std::runtime_error(Message.toStdString());
    };
    const bool Fails = !Thrown.isEmpty();

    // value_or turns "no error" into an empty string, which is the Message of the row that throws
    // nothing.
    QCOMPARE(RunHandlerCatchingError(Handler).value_or(QString()), Message);

    QWidget Parent;
    QCOMPARE(RunHandlerReportingErrors(&Parent, Handler), !Fails);
    QCOMPARE(MShown, Fails ? QStringList{Message} : QStringList{});
    // Emptied so that the check at the end sees only what the logging variant shows.
    MShown.clear();

    // Logged once, as it is, and no box.
    if (Fails)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(Message));
    // The one expected warning is consumed by ignoreMessage, which also fails the test if it never
    // comes; a second one, or one where nothing was thrown, fails here.
    QTest::failOnWarning(QRegularExpression("."));
    QCOMPARE(RunHandlerLoggingErrors(Handler), !Fails);
    QVERIFY(MShown.isEmpty());
}

void TErrorBoxTest::SessionErrorBoxKeepsTheAnswerWaitingOnlyWhereAllowed()
{
    QWidget Window;
    Window.show();
    TSystemSessionEnd Session;
    Session.ShowError(&Window, QStringLiteral("Cannot write file \"x\"."));
    // The question's handler returns here: the answer goes out now.
    QCOMPARE(MShown.size(), SessionErrorBoxAfterTheAnswer ? 0 : 1);
    // Delivers a posted box without running an event loop; where the box came at once, the count
    // stays at one.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(MShown, QStringList{"Cannot write file \"x\"."});

    // A window gone before the event loop comes round has no box left to show.
    auto *Gone = new QWidget;
    Session.ShowError(Gone, QStringLiteral("gone"));
    delete Gone;
    QCoreApplication::sendPostedEvents();
    QCOMPARE(MShown.count(QStringLiteral("gone")), SessionErrorBoxAfterTheAnswer ? 0 : 1);
}

QTEST_MAIN(TErrorBoxTest)
#include "tst_errorbox.moc"
