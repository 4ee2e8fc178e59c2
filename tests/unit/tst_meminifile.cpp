/*
 * Pins down how TMemIniFile reads an INI file, changes values and writes the file back, mostly by
 * comparing whole files byte for byte. A test puts its starting bytes, or something that is no
 * plain file, at one fixed path in a fresh temporary folder, or leaves the path bare, then opens a
 * TMemIniFile on it and checks what the Read calls return. Changes made with the Write calls go to
 * disk with UpdateFile, which has to come before the result is looked at, either raw through
 * FileBytes or through a second TMemIniFile.
 */
#include "TestSystem.h"
#include "core/FileError.h"
#include "core/FileTooLargeError.h"
#include "core/MemIniFile.h"
#include "helpers/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Puts something at Path where an INI file should be; false when it couldn't.
using TMakeFile = std::function<bool(const QString &Path)>;

} // namespace

// A QTest column needs a type known to Qt's meta-type system, and UnreadableFileThrows_data keeps
// its file makers in one. The macro specialises a Qt template, so it has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(TMakeFile)

class TMemIniFileTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this slot by its name before each test function and before each row of a table,
    // so no row finds a file left by another.
    void init();
    void RewriteKeepsEverythingElse();
    void NamesMatchWithoutCase();
    void NewKeysAndSections();
    void FirstSectionAndKeyWin();
    void MissingFileIsEmptyAndWrittenWithoutMark();
    void RewriteKeepsTheEncoding_data();
    void RewriteKeepsTheEncoding();
    void KeepsTheLineBreaks_data();
    void KeepsTheLineBreaks();
    void ReadInteger_data();
    void ReadInteger();
    void ReadBool_data();
    void ReadBool();
    void LargeFileIsReadAndRewrittenWhole();
    void NoFileIsAnEmptySet_data();
    void NoFileIsAnEmptySet();
    void UnreadableFileThrows_data();
    void UnreadableFileThrows();

private:
    // Valid once init has run, as MDir is null until then.
    QString Path() const { return MDir->filePath("Test.ini"); }
    void WriteFile(const QByteArray &Bytes) const;
    QByteArray FileBytes() const;

    // Owns the folder of the current test. Destroying the QTemporaryDir deletes the folder with
    // what is in it.
    std::unique_ptr<QTemporaryDir> MDir;
};

void TMemIniFileTest::init()
{
    // The new folder is made before the assignment destroys the old one, so the two never share a
    // name.
    MDir = std::make_unique<QTemporaryDir>();
    QVERIFY(MDir->isValid());
}

void TMemIniFileTest::WriteFile(const QByteArray &Bytes) const
{
    // By default a failed QVERIFY records the failure and returns from this helper alone; the
    // calling test runs on to its own checks.
    QVERIFY(WriteWholeFile(Path(), Bytes));
}

QByteArray TMemIniFileTest::FileBytes() const
{
    return ReadWholeFile(Path()).value_or("<unreadable>");
}

void TMemIniFileTest::RewriteKeepsEverythingElse()
{
    // The text is full of near misses: a Top in an earlier section, an indented key with spaces
    // around its equals sign, a line without one, and a comment above the next header. Left has to
    // land right below Colour=red, so the line without an equals sign, the blank line and the
    // comment stay beneath it.
    WriteFile("; written by hand\r\n"
              "stray line before any section\r\n"
              "[Other]\r\n"
              "Top=5\r\n"
              "Path = C:\\some where\\x.txt\r\n"
              "\r\n"
              "[Window]\r\n"
              "  Top = 10\r\n"
              "# a comment\r\n"
              "Colour=red\r\n"
              "no equals sign here\r\n"
              "\r\n"
              "; leads into the next section\r\n"
              "[Last]\r\n"
              "Key=Value\r\n");
    TMemIniFile Ini(Path());
    Ini.WriteInteger("Window", "Top", 20);
    Ini.WriteInteger("Window", "Left", 30);
    Ini.UpdateFile();
    // Only the value of Top changes, and Left comes after the section's last key.
    QCOMPARE(FileBytes(), QByteArray("; written by hand\r\n"
                                     "stray line before any section\r\n"
                                     "[Other]\r\n"
                                     "Top=5\r\n"
                                     "Path = C:\\some where\\x.txt\r\n"
                                     "\r\n"
                                     "[Window]\r\n"
                                     "  Top = 20\r\n"
                                     "# a comment\r\n"
                                     "Colour=red\r\n"
                                     "Left=30\r\n"
                                     "no equals sign here\r\n"
                                     "\r\n"
                                     "; leads into the next section\r\n"
                                     "[Last]\r\n"
                                     "Key=Value\r\n"));
    // Keys of the same name in another section are another key.
    QCOMPARE(TMemIniFile(Path()).ReadInteger("Other", "Top", -1), 5);
    // The space after the equals sign is no part of the value, the one inside the path is, and
    // backslashes are read as they stand, not as escapes.
    QCOMPARE(TMemIniFile(Path()).ReadString("Other", "Path", ""), "C:\\some where\\x.txt");
}

void TMemIniFileTest::NamesMatchWithoutCase()
{
    // The section is in capitals and the key in small letters, so neither matches the spelling
    // used in the calls below.
    WriteFile("[WINDOW]\r\nmax=1\r\n");
    TMemIniFile Ini(Path());
    QVERIFY(Ini.ReadBool("Window", "Max", false));
    QVERIFY(Ini.ReadBool("window", "MAX", false));
    // Writing must find the existing line under yet another spelling; a case-sensitive search
    // would add a second key instead of changing max=1.
    Ini.WriteBool("Window", "MAX", false);
    Ini.UpdateFile();
    // The line keeps its own spelling.
    QCOMPARE(FileBytes(), QByteArray("[WINDOW]\r\nmax=0\r\n"));
}

void TMemIniFileTest::NewKeysAndSections()
{
    // Window has a header and no keys, so Top goes directly under the header, above the blank
    // line, and Left follows it in the order of writing. The new section goes to the end of the
    // file, set off by a blank line of its own.
    WriteFile("[Window]\r\n\r\n[Other]\r\nA=1\r\n");
    TMemIniFile Ini(Path());
    Ini.WriteInteger("Window", "Top", 1);
    Ini.WriteInteger("Window", "Left", 2);
    Ini.WriteString("New", "Key", "x");
    Ini.UpdateFile();
    QCOMPARE(
        FileBytes(),
        QByteArray("[Window]\r\nTop=1\r\nLeft=2\r\n\r\n[Other]\r\nA=1\r\n\r\n[New]\r\nKey=x\r\n"));
}

void TMemIniFileTest::FirstSectionAndKeyWin()
{
    // Top is repeated within the section, and the section itself is repeated in another case.
    WriteFile("[Window]\nTop=1\nTop=2\n[window]\nTop=3\nLeft=4\n");
    TMemIniFile Ini(Path());
    QCOMPARE(Ini.ReadInteger("Window", "Top", -1), 1);
    // Only the first section counts, as for writing.
    QCOMPARE(Ini.ReadInteger("Window", "Left", -1), -1);
    // The write has to hit the line the read took its value from. Were it to change Top=2 or
    // Top=3, reading would still give the old 1.
    Ini.WriteInteger("Window", "Top", 9);
    Ini.UpdateFile();
    QCOMPARE(FileBytes(), QByteArray("[Window]\nTop=9\nTop=2\n[window]\nTop=3\nLeft=4\n"));
}

void TMemIniFileTest::MissingFileIsEmptyAndWrittenWithoutMark()
{
    // Nothing was written to the path, and the constructor must accept that without throwing.
    TMemIniFile Ini(Path());
    QCOMPARE(Ini.ReadString("Window", "Top", "none"), "none");
    QCOMPARE(Ini.Encoding(), enSystem);
    Ini.WriteInteger("Window", "Top", 7);
    Ini.UpdateFile();
    QCOMPARE(FileBytes(), QByteArray("[Window]\r\nTop=7\r\n"));
}

void TMemIniFileTest::RewriteKeepsTheEncoding_data()
{
    QTest::addColumn<QByteArray>("Mark");
    QTest::addColumn<int>("Encoding");
    // The encoding travels as an int, which QTest knows without a declaration, and is cast back in
    // the test.
    QTest::newRow("UTF-16 little-endian") << QByteArray("\xFF\xFE") << int(enUtf16LE);
    QTest::newRow("UTF-16 big-endian") << QByteArray("\xFE\xFF") << int(enUtf16BE);
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") << int(enUtf8);
    QTest::newRow("system code page") << QByteArray() << int(enSystem);
}

void TMemIniFileTest::RewriteKeepsTheEncoding()
{
    QFETCH(QByteArray, Mark);
    QFETCH(int, Encoding);
    // EncodeText supplies the mark itself, so Mark is never written, just compared with the start
    // of the file.
    const auto Encode = [&](const QString &Text) {
        return EncodeText(Text, TTextEncoding(Encoding));
    };
    // The accented letters sit in a section the test doesn't change; they survive only if the
    // whole text is decoded and encoded again in the same encoding.
    const QString Before = QStringLiteral("[Other]\r\nName=Ünïcödé\r\n[Window]\r\nTop=1\r\n");
    WriteFile(Encode(Before));
    // Checks the starting file first, since the comparison at the end uses the same EncodeText and
    // wouldn't notice a missing mark on both sides.
    QVERIFY(FileBytes().startsWith(Mark));

    TMemIniFile Ini(Path());
    QCOMPARE(Ini.Encoding(), TTextEncoding(Encoding));
    QCOMPARE(Ini.ReadInteger("Window", "Top", -1), 1);
    Ini.WriteInteger("Window", "Top", 2);
    Ini.UpdateFile();
    QCOMPARE(FileBytes(),
             Encode(QStringLiteral("[Other]\r\nName=Ünïcödé\r\n[Window]\r\nTop=2\r\n")));
}

void TMemIniFileTest::KeepsTheLineBreaks_data()
{
    QTest::addColumn<QByteArray>("File");
    QTest::addColumn<QByteArray>("Rewritten");
    // Naming QByteArray as the loop's type turns the literals into arrays, so == compares contents
    // and + joins them. The input has no break after Left=2; the rewritten file ends with one, of
    // the file's own kind.
    for (const QByteArray Break : {"\r\n", "\n", "\r"})
        QTest::newRow(Break == "\r\n" ? "CR LF"
                      : Break == "\n" ? "LF"
                                      : "CR")
            << "[Window]" + Break + "Top=1" + Break + "Left=2"
            << "[Window]" + Break + "Top=3" + Break + "Left=2" + Break;
    // One kind of break throughout: the file's first.
    QTest::newRow("mixed") << QByteArray("[Window]\nTop=1\r\n; note\rLeft=2\r\n")
                           << QByteArray("[Window]\nTop=3\n; note\nLeft=2\n");
    // With no break to copy, CR LF is used, and the header line has to get one before the new key
    // can follow.
    QTest::newRow("none") << QByteArray("[Window]") << QByteArray("[Window]\r\nTop=3\r\n");
}

void TMemIniFileTest::KeepsTheLineBreaks()
{
    QFETCH(QByteArray, File);
    QFETCH(QByteArray, Rewritten);
    WriteFile(File);
    TMemIniFile Ini(Path());
    Ini.WriteInteger("Window", "Top", 3);
    Ini.UpdateFile();
    QCOMPARE(FileBytes(), Rewritten);
}

void TMemIniFileTest::ReadInteger_data()
{
    QTest::addColumn<QString>("Value");
    QTest::addColumn<int>("Expected");
    // No row holds -77 as its text, so this result shows that the default came back. ReadInteger
    // passes the same number to the call, so the two must change together.
    const int D = -77; // the default
    QTest::newRow("decimal") << "120" << 120;
    QTest::newRow("negative") << "-25" << -25;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("a leading zero is no octal") << "010" << 10;
    QTest::newRow("spaces around") << "  42  " << 42;
    QTest::newRow("0x") << "0x1F" << 31;
    QTest::newRow("0X, lower-case digits") << "0Xff" << 255;
    QTest::newRow("$") << "$1f" << 31;
    // The sign stands before the prefix: $10 is 16, which gives -16. The other order is refused
    // further down.
    QTest::newRow("negative hexadecimal") << "-$10" << -16;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // The LL suffix gives the literal a type that holds 2147483648 before the minus is applied;
    // the result then fits an int.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483648LL);
    QTest::newRow("largest hexadecimal") << "0x7FFFFFFF" << 2147483647;
    QTest::newRow("letters") << "abc" << D;
    QTest::newRow("empty") << "" << D;
    QTest::newRow("one past the largest") << "2147483648" << D;
    QTest::newRow("one past the smallest") << "-2147483649" << D;
    // This is 4294967295, above the largest int; it must give the default and not wrap round to
    // -1.
    QTest::newRow("hexadecimal past 32 bits") << "$FFFFFFFF" << D;
    QTest::newRow("far too long") << "99999999999999999999999999" << D;
    QTest::newRow("trailing letters") << "12px" << D;
    QTest::newRow("inner space") << "1 2" << D;
    QTest::newRow("prefix alone") << "0x" << D;
    QTest::newRow("$ alone") << "$" << D;
    QTest::newRow("sign alone") << "-" << D;
    QTest::newRow("second sign") << "+-5" << D;
    QTest::newRow("sign after the prefix") << "0x-1" << D;
    QTest::newRow("second prefix") << "$0x1" << D;
    QTest::newRow("hexadecimal digit without prefix") << "1F" << D;
    QTest::newRow("exponent") << "1e3" << D;
    QTest::newRow("fraction") << "1.5" << D;
    // Unicode counts these as digits too, but the number must be made of ASCII ones.
    QTest::newRow("full-width digits") << "１２" << D;
}

void TMemIniFileTest::ReadInteger()
{
    QFETCH(QString, Value);
    QFETCH(int, Expected);
    WriteFile(("[Window]\r\nTop=" + Value + "\r\n").toUtf8());
    QCOMPARE(TMemIniFile(Path()).ReadInteger("Window", "Top", -77), Expected);
}

void TMemIniFileTest::ReadBool_data()
{
    QTest::addColumn<QString>("Line");
    QTest::addColumn<bool>("Default");
    QTest::addColumn<bool>("Expected");
    // Where the value is an integer, the default is the opposite of the expected result, so the
    // result can't have come from the default. The rows for words and for the missing key expect
    // the default itself.
    QTest::newRow("1") << "Max=1" << false << true;
    QTest::newRow("0") << "Max=0" << true << false;
    QTest::newRow("any other integer") << "Max=-2" << false << true;
    QTest::newRow("hexadecimal") << "Max=0x1" << false << true;
    QTest::newRow("a word is not an integer") << "Max=true" << false << false;
    QTest::newRow("a word keeps the default") << "Max=yes" << true << true;
    QTest::newRow("missing") << "Other=1" << false << false;
}

void TMemIniFileTest::ReadBool()
{
    QFETCH(QString, Line);
    QFETCH(bool, Default);
    QFETCH(bool, Expected);
    WriteFile(("[Window]\r\n" + Line + "\r\n").toUtf8());
    QCOMPARE(TMemIniFile(Path()).ReadBool("Window", "Max", Default), Expected);
}

void TMemIniFileTest::LargeFileIsReadAndRewrittenWhole()
{
    // Megabytes of what others keep in the file: read, and kept through a rewrite.
    QByteArray Others = "[Others]\r\n";
    // A line takes 66 bytes plus the digits of I, so reaching 3 MiB takes more than 44,000 keys.
    for (int I = 0; Others.size() < 3 * 1024 * 1024; ++I)
        Others += "Key" + QByteArray::number(I) + "=" + QByteArray(60, 'v') + "\r\n";
    // Window comes last, so a read that stopped early would miss Top and return -1.
    WriteFile(Others + "[Window]\r\nTop=1\r\n");
    TMemIniFile Ini(Path());
    QCOMPARE(Ini.ReadInteger("Window", "Top", -1), 1);
    Ini.WriteInteger("Window", "Top", 2);
    Ini.UpdateFile();
    QCOMPARE(FileBytes(), Others + "[Window]\r\nTop=2\r\n");
}

void TMemIniFileTest::NoFileIsAnEmptySet_data()
{
    // A folder of the file's name: read as no file, written it fails as any file that can't be.
    QTest::addColumn<bool>("Folder");
    QTest::newRow("no file") << false;
    QTest::newRow("a folder of that name") << true;
}

void TMemIniFileTest::NoFileIsAnEmptySet()
{
    QFETCH(bool, Folder);
    if (Folder)
        QVERIFY(QDir().mkdir(Path()));
    // Opening must not throw in either case; for the folder, the error comes with UpdateFile.
    TMemIniFile Ini(Path());
    QCOMPARE(Ini.ReadString("Window", "Top", "none"), "none");
    Ini.WriteInteger("Window", "Top", 7);
    if (Folder) {
        QVERIFY_THROWS_EXCEPTION(TFileError, Ini.UpdateFile());
    } else {
        Ini.UpdateFile();
        QCOMPARE(TMemIniFile(Path()).ReadInteger("Window", "Top", -1), 7);
    }
}

// Unlike a missing file or a folder, these must not pass for an empty set: the constructor itself
// has to throw.
void TMemIniFileTest::UnreadableFileThrows_data()
{
    QTest::addColumn<TMakeFile>("Make");
    QTest::addColumn<bool>("TooLarge"); // the error says the file is too large
    QTest::addColumn<bool>("Special");  // a file only some systems can make
    QTest::newRow("pipe") << TMakeFile(MakePipe) << false << true;
    // Setting the length avoids writing the contents from here. One byte past the limit is the
    // smallest size that exceeds it.
    QTest::newRow("absurdly large") << TMakeFile([](const QString &Path) {
        QFile File(Path);
        return File.open(QIODevice::WriteOnly) && File.resize(MaxIniFileSize + 1);
    }) << true << false;
}

void TMemIniFileTest::UnreadableFileThrows()
{
    QFETCH(TMakeFile, Make);
    QFETCH(bool, TooLarge);
    QFETCH(bool, Special);
    // The skip has to come before Make is called, which would fail where pipes can't be made.
    if (Special && !HaveSpecialFiles)
        QSKIP("no named pipes here");
    QVERIFY(Make(Path()));
    // A try block is used because the caught error is examined further. QFAIL is reached when the
    // constructor returns normally.
    try {
        TMemIniFile Ini(Path());
        QFAIL("read without an error");
    } catch (const TFileError &Error) {
        // Checks both ways: the oversized file must give the more specific error, and the pipe
        // must not.
        QCOMPARE(dynamic_cast<const TFileTooLargeError *>(&Error) != nullptr, TooLarge);
    }
}

// Runs the tests without creating a QCoreApplication. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TMemIniFileTest)
#include "tst_meminifile.moc"
