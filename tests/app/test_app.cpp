#include "aliasconfig.h"
#include "aliassetup.h"
#include "answerlogin.h"
#include "commandline.h"
#include "databaseupgrade.h"
#include "externalfiles.h"
#include "externalreceiver.h"
#include "login.h"
#include "passworddigest.h"
#include "registrydatabase.h"
#include "reportgenerator.h"
#include "schema.h"
#include "scriptedprompter.h"
#include "storefailure.h"
#include "tablecheck.h"
#include "testinstallation.h"
#include "tfrm_about.h"
#include "tfrm_jelszo.h"
#include "tfrm_main.h"
#include "tfrm_sugo.h"
#include "tokbottomdlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace
{

const QString WrongPassword = QStringLiteral("Nem megfelelő felhasználónév/jelszó !!");
const QString ConnectionFailed =
    QStringLiteral("A kapcsolódás NEM sikerült !\n\rAz adatbázis nem létezik .");

bool exec(TestInstallation &t, const QString &sql)
{
    QSqlQuery q(t.data().db());
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    return true;
}

// Turns a current database into one of the previous structure: no districts, 21-character
// report file names, no extended person names.
bool makePreviousStructure(TestInstallation &t)
{
    QStringList sql = {"drop index idx_vnev", "alter table foglalk drop column JARAS_KOD",
                       "alter table jel_fej drop column FAJL_NEV",
                       "alter table jel_fej add column FAJL_NEV VARCHAR(21)"};
    for (const char *table : {"jel_temp", "jel_tete", "taj"})
        for (const char *field :
             {"SZUL_DAT", "SZUL_HELY", "UTO_NEV_2", "SZ_VEZ_NEV", "SZ_UTO_NEV_1", "SZ_UTO_NEV_2",
              "A_VEZ_NEV", "A_UTO_NEV_1", "A_UTO_NEV_2"})
            sql << QStringLiteral("alter table %1 drop column %2").arg(table, field);
    sql << "create index idx_vnev on taj (VEZ_NEV, UTO_NEV)";
    for (const QString &s : sql)
        if (!exec(t, s)) return false;
    return true;
}

// The user table of an older installation: an eight-character password column holding the
// password itself.
bool makePlainPasswords(TestInstallation &t)
{
    for (const char *sql :
         {"create table jelszo_regi (USER_ID INTEGER, USER_NAME VARCHAR(12), VEZ_NEV "
          "VARCHAR(40), UTO_NEV VARCHAR(15), PASS VARCHAR(8) CHECK(length(PASS) <= 8), JOG "
          "INTEGER)",
          "insert into jelszo_regi select USER_ID, USER_NAME, VEZ_NEV, UTO_NEV, null, JOG from "
          "jelszo",
          "update jelszo_regi set PASS = 'pw' where USER_NAME = 'ADMIN'",
          "insert into jelszo_regi values (3, 'KISS', 'Kiss', 'Éva', 'titok', 2)",
          "drop table jelszo", "alter table jelszo_regi rename to jelszo"})
        if (!exec(t, sql)) return false;
    return true;
}

// One pending line of the demo company's next "09" report.
bool addPendingLine(TestInstallation &t)
{
    return TableCheck::exec(
        t, "insert into jel_temp (JEL_SZAM, JEL_TETE, JAVITAS, TAJ, FOGLALK_ID, NYILV_SZAM, "
           "VEZ_NEV, UTO_NEV, JOGCIM, JEL_TIP, KEZDET, PAKEZD) select 2, 1, 'N', '123456788', id, "
           "ado_szam, 'KOVÁCS', 'ANNA', '1101', '09', '2026.11.02', 'N' from foglalk where "
           "ado_szam = '12345676242'");
}

QAction *action(QWidget *w, const char *name)
{
    return w->findChild<QAction *>(name);
}

} // namespace

class TestApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void aliasExistingIsUsedAsItIs();
    void aliasFromAppPaths();
    void aliasFromUninstallKey();
    void aliasFromInstallDir();
    void aliasWithNothingToGoOn();
    void loginOutcomes();
    void loginFirstRunWritesSettings();
    void loginLaterRunRemembersUserOnly();
    void upgradePreviousStructure();
    void upgradeFailureRollsBack();
    void plainPasswordsBecomeDigests();
    void upgradeWideningRollsBackAsAWhole();
    void loginWindowRealTyping();
    void loginWindowUpgradeAnswered();
    void loginWindowMissingTable();
    void loginWindowRefusals();
    void mainWindowAfterLogin();
    void mainWindowRightsLevelOne();
    void menuAltKeysAreUnique();
    void mainWindowPrisonServiceMenu();
    void mainWindowEndsWhenLoginCancelled();
    void mainWindowEndsWithoutUrlFile();
    void mainWindowWithoutDatabase();
    void foreignOrLockedDatabase();
    void initOnServer();
    void serverRefusalsLeaveNothing();
    void serverLockWaitIsBounded();
    void serverConnectionLostMidWay();
    void helpContentsAndSearch();
    void aboutBox();
    void questionDialog();
};

void TestApp::aliasExistingIsUsedAsItIs()
{
    TestInstallation t;
    QVERIFY(t.ok());
    const QString aliasFile = SettingsLocation::aliasFile();
    const QDateTime before = QFileInfo(aliasFile).lastModified();
    Settings::writeMachine(Settings::AppPathsKey, "Path", "/mashol/");
    AliasConfig aliases;
    const AliasSetup r = AliasSetup::run(aliases);
    QCOMPARE(QDir::fromNativeSeparators(r.dataFolder), t.context().installation.dataFolder());
    QVERIFY(r.message.isEmpty());
    QCOMPARE(QFileInfo(aliasFile).lastModified(), before);
}

void TestApp::aliasFromAppPaths()
{
    QTemporaryDir dir;
    qputenv("TARVIK_SETTINGS_DIR", dir.path().toLocal8Bit());
    Settings::writeMachine(Settings::AppPathsKey, "Path", "C:\\tarvik\\");
    Settings::writeMachine(Settings::UninstallKey, "InstallLocation", "D:\\masik\\");
    AliasConfig aliases;
    const AliasSetup r = AliasSetup::run(aliases);
    QCOMPARE(r.dataFolder, QStringLiteral("C:\\tarvik\\adatok"));
    QCOMPARE(r.message, QStringLiteral("A(z) TARVIK alias nem létezett!\n\rSikeresen létrehozva : "
                                       "C:\\tarvik\\adatok"));
    AliasConfig saved;
    QCOMPARE(saved.path("TARVIK"), QStringLiteral("C:\\tarvik\\adatok"));
    QCOMPARE(saved.driver("TARVIK"), QStringLiteral("STANDARD"));
    qunsetenv("TARVIK_SETTINGS_DIR");
}

void TestApp::aliasFromUninstallKey()
{
    QTemporaryDir dir;
    qputenv("TARVIK_SETTINGS_DIR", dir.path().toLocal8Bit());
    Settings::writeMachine(Settings::UninstallKey, "InstallLocation", "D:\\Program\\Tarvik\\");
    AliasConfig aliases;
    const AliasSetup r = AliasSetup::run(aliases);
    QCOMPARE(r.dataFolder, QStringLiteral("D:\\Program\\Tarvik\\adatok"));
    QVERIFY(r.message.endsWith("Sikeresen létrehozva : D:\\Program\\Tarvik\\adatok"));
    QCOMPARE(AliasConfig().path("TARVIK"), r.dataFolder);
    qunsetenv("TARVIK_SETTINGS_DIR");
}

void TestApp::aliasFromInstallDir()
{
    QTemporaryDir dir;
    qputenv("TARVIK_SETTINGS_DIR", dir.path().toLocal8Bit());
    Settings::write("InstallDir", "/opt/tarvik");
    AliasConfig aliases;
    const AliasSetup r = AliasSetup::run(aliases);
    // The message shows the value as read; the alias gets the data folder under it.
    QCOMPARE(r.message, QStringLiteral("A(z) TARVIK alias nem létezett!\n\rSikeresen létrehozva : "
                                       "/opt/tarvik"));
    QCOMPARE(QDir::fromNativeSeparators(r.dataFolder), QStringLiteral("/opt/tarvik/adatok"));
    QCOMPARE(AliasConfig().path("TARVIK"), r.dataFolder);
    qunsetenv("TARVIK_SETTINGS_DIR");
}

void TestApp::aliasWithNothingToGoOn()
{
    QTemporaryDir dir;
    qputenv("TARVIK_SETTINGS_DIR", dir.path().toLocal8Bit());
    AliasConfig aliases;
    const AliasSetup r = AliasSetup::run(aliases);
    QCOMPARE(
        r.message,
        QStringLiteral("A(z) TARVIK \\Adatok útvonalát nem sikerült beállítani !\n\r"
                       "Ezt kézzel kell megtenni a Vezérlőpult/BDE Admin-ban TARVIK/PATH-nál"));
    QCOMPARE(QDir::fromNativeSeparators(r.dataFolder), QStringLiteral("/adatok"));
    QVERIFY(AliasConfig().exists("TARVIK"));
    qunsetenv("TARVIK_SETTINGS_DIR");
}

void TestApp::loginOutcomes()
{
    TestInstallation t(TestInstallation::Empty, "pw");
    QVERIFY(t.ok());
    QVERIFY(exec(t, "insert into jelszo (USER_ID, USER_NAME, VEZ_NEV, UTO_NEV, PASS, JOG) "
                    "values (3, 'VOLT', 'Régi', 'Ember', 'x', 0)"));
    Login login(t.context());
    QCOMPARE(login.check("ADMIN", "rossz").outcome, Login::Outcome::WrongPassword);
    QCOMPARE(login.check("admin", "pw").outcome, Login::Outcome::WrongPassword);
    QCOMPARE(login.check("ADMIN", "PW").outcome, Login::Outcome::WrongPassword);
    QCOMPARE(login.check("ADMIN", "").outcome, Login::Outcome::WrongPassword);
    // The hidden row cannot log in, whatever is typed.
    QCOMPARE(login.check("TARVIK", "").outcome, Login::Outcome::WrongPassword);

    const Login::Result ended = login.check("VOLT", "x");
    QCOMPARE(ended.outcome, Login::Outcome::Ended);
    QCOMPARE(t.context().run.userFamilyName, QStringLiteral("Régi"));

    const Login::Result ok = login.check("ADMIN", "pw");
    QCOMPARE(ok.outcome, Login::Outcome::LoggedIn);
    QCOMPARE(t.context().run.rightsLevel, 3);
    QCOMPARE(t.context().run.userName, QStringLiteral("ADMIN"));

    // Passwords longer than the stored eight characters never match.
    QVERIFY(exec(t, "update jelszo set PASS = '12345678' where USER_NAME = 'ADMIN'"));
    QCOMPARE(login.check("ADMIN", "123456789").outcome, Login::Outcome::WrongPassword);
    QCOMPARE(login.check("ADMIN", "12345678").outcome, Login::Outcome::LoggedIn);

    // A missing backup folder is a broken installation. (Windows deletes no file the program
    // holds open, as it holds the backup database: there the folder cannot go while it runs.)
#ifndef Q_OS_WIN
    QVERIFY(QDir(t.path("adatok/Ment")).removeRecursively());
    QCOMPARE(login.check("ADMIN", "12345678").outcome, Login::Outcome::BadStructure);
#endif
}

void TestApp::loginFirstRunWritesSettings()
{
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(Settings::read("Jelszo").isEmpty());
    Login::settingsStep("ADMIN");
    const QString today = QDate::currentDate().toString("yyyy.MM.dd");
    for (const char *name :
         {"Jogcim", "Mep", "Orszag", "Irsz", "Koz_ter", "Feor", "Jelszo", "Nyugdij", "Jarasok"})
        QCOMPARE(Settings::read(name), today);
    QCOMPARE(Settings::read("Felhasznalo"), QStringLiteral("ADMIN"));
    QCOMPARE(Settings::read("Bejelentolap db"), QStringLiteral("1"));
    QCOMPARE(Settings::read("Nyilatkozat db"), QStringLiteral("1"));
    QVERIFY(Settings::read("Fogl").isEmpty());
}

void TestApp::loginLaterRunRemembersUserOnly()
{
    TestInstallation t;
    QVERIFY(t.ok());
    Settings::write("Jelszo", "2020.01.01");
    Settings::write("Irsz", "2019.05.05");
    Login::settingsStep("KISS");
    QCOMPARE(Settings::read("Felhasznalo"), QStringLiteral("KISS"));
    QCOMPARE(Settings::read("Irsz"), QStringLiteral("2019.05.05"));
    QCOMPARE(Settings::read("Jelszo"), QStringLiteral("2020.01.01"));
    QVERIFY(Settings::read("Bejelentolap db").isEmpty());
}

void TestApp::upgradePreviousStructure()
{
    if (!TestInstallation::testServer().isEmpty())
        QSKIP("The older structures are local database files only.");
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(makePreviousStructure(t));
    QVERIFY(exec(t, "insert into foglalk (CEG_NEV, ADO_SZAM) values ('Régi Kft', '12345676242')"));
    QVERIFY(exec(t,
                 "insert into jel_fej (JEL_SZAM, JEL_TIP, FOGLALK_ID, FAJL_NEV) values "
                 "(1, '08', 1, 'J0801A12345676242.001'), (2, '09', 1, 'J0901A12345676242.002'), "
                 "(3, null, 1, 'J0801A12345676242.003'), (4, '08', 0, 'J0801A12345676242.004')"));
    QVERIFY(exec(t, "insert into taj (TAJ, VEZ_NEV) values ('123456788', 'Kiss')"));

    Login login(t.context());
    const Login::Result r = login.check("ADMIN", "pw");
    QCOMPARE(r.outcome, Login::Outcome::UpgradeNeeded);
    QCOMPARE(r.hasPersonNames, false);

    DatabaseUpgrade upgrade(t.data());
    QVERIFY2(upgrade.run(!r.hasPersonNames), qPrintable(upgrade.lastError()));

    QCOMPARE(t.scalar("select JARAS_KOD from foglalk").toString(), QStringLiteral("000"));
    QCOMPARE(t.scalar("select count(*) from jel_fej").toInt(), 2);
    QCOMPARE(t.scalar("select FAJL_NEV from jel_fej where JEL_SZAM = 1").toString(),
             QStringLiteral("J0801A12345676242_000.001"));
    QCOMPARE(t.scalar("select FAJL_NEV from jel_fej where JEL_SZAM = 2").toString(),
             QStringLiteral("J0901A12345676242_000.002"));
    QCOMPARE(t.scalar("select length(FAJL_NEV) from jel_fej where JEL_SZAM = 1").toInt(), 25);
    QCOMPARE(t.data().hasField("jel_fej", "FAJL_NEV_OLD"), std::optional<bool>(false));
    for (const char *table : {"jel_temp", "jel_tete", "taj"})
        for (const char *field : {"SZUL_DAT", "UTO_NEV_2", "A_UTO_NEV_2"})
            QVERIFY2(*t.data().hasField(table, field), field);
    // The added fields keep their widths.
    QVERIFY(!exec(t, "update taj set SZUL_HELY = '" + QString(31, u'x') + "'"));
    QCOMPARE(login.check("ADMIN", "pw").outcome, Login::Outcome::LoggedIn);
}

void TestApp::upgradeFailureRollsBack()
{
    if (!TestInstallation::testServer().isEmpty())
        QSKIP("The older structures are local database files only.");
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(makePreviousStructure(t));
    QVERIFY(exec(t,
                 "insert into jel_fej (JEL_SZAM, JEL_TIP, FOGLALK_ID, FAJL_NEV) values "
                 "(1, '08', 1, 'J0801A12345676242.001'), (3, null, 1, 'J0801A12345676242.003')"));
    // An index on the old name makes the fifth statement (drop fajl_nev) fail.
    QVERIFY(exec(t, "create index idx_regi_nev on jel_fej (FAJL_NEV)"));
    DatabaseUpgrade upgrade(t.data());
    QVERIFY(!upgrade.run(true));
    QCOMPARE(t.data().hasField("foglalk", "JARAS_KOD"), std::optional<bool>(false));
    QCOMPARE(t.data().hasField("jel_fej", "FAJL_NEV_OLD"), std::optional<bool>(false));
    QCOMPARE(t.scalar("select count(*) from jel_fej").toInt(), 2);
    QCOMPARE(t.scalar("select FAJL_NEV from jel_fej where JEL_SZAM = 1").toString(),
             QStringLiteral("J0801A12345676242.001"));
    // So the next login offers the upgrade again.
    QCOMPARE(Login(t.context()).check("ADMIN", "pw").outcome, Login::Outcome::UpgradeNeeded);
}

void TestApp::plainPasswordsBecomeDigests()
{
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(makePlainPasswords(t));
    // A user who cannot log in (rights level 0) and one who never does.
    QVERIFY(exec(t, "insert into jelszo values (4, 'NAGY', 'Nagy', 'Béla', 'Kutya77x', 0)"));
    QVERIFY(exec(t, "insert into jelszo values (5, 'TOTH', 'Tóth', 'Ede', 'Macska5q', 1)"));
    // The file's bytes are looked at on a local store; a server keeps no file of ours.
    const QString file = t.path("adatok/tarvik.sqlite");
    const bool local = !t.onServer();
    QVERIFY(!local || TableCheck::fileBytes(file).contains("Kutya77x"));
    // One login, even a refused one, turns every plain password into its digest, widening the
    // column on the way; the old texts leave the file.
    Login login(t.context());
    QCOMPARE(login.check("ADMIN", "rossz").outcome, Login::Outcome::WrongPassword);
    QCOMPARE(Schema::passwordsNarrow(t.data().db()), std::optional<bool>(false));
    for (const auto &[name, password] :
         {std::pair{"ADMIN", "pw"}, std::pair{"KISS", "titok"}, std::pair{"NAGY", "Kutya77x"},
          std::pair{"TOTH", "Macska5q"}})
        QVERIFY2(PasswordDigest::verify(
                     password,
                     t.scalar(QString("select PASS from jelszo where USER_NAME = '%1'").arg(name))
                         .toString()),
                 name);
    QCOMPARE(t.scalar("select count(*) from jelszo").toInt(), 5);
    const QByteArray bytes = TableCheck::fileBytes(file);
    for (const char *plain : {"titok", "Kutya77x", "Macska5q"})
        QVERIFY2(!bytes.contains(plain), plain);
    const Login::Result r = login.check("ADMIN", "pw");
    QCOMPARE(r.outcome, Login::Outcome::LoggedIn);
    QVERIFY(!r.plainPassword);
    const QString stored = t.scalar("select PASS from jelszo where USER_NAME = 'ADMIN'").toString();
    QCOMPARE(login.check("ADMIN", stored).outcome, Login::Outcome::WrongPassword);

    // A row another tool writes as typed is a digest after any command has opened the
    // register, a backup without any login among them.
    QVERIFY(exec(t, "insert into jelszo values (6, 'VARGA', 'Varga', 'Ida', 'Roka9Lyuk', 2)"));
    t.data().disconnect();
    {
        QString text, errors;
        QTextStream out(&text), err(&errors);
        QCOMPARE(CommandLine::backup(CommandLine::parse({"tarvik", "--home", t.home(), "--backup"}),
                                     out, err),
                 0);
    }
    QVERIFY(t.data().connect(t.context().installation.dataFolder()));
    QVERIFY(PasswordDigest::verify(
        "Roka9Lyuk", t.scalar("select PASS from jelszo where USER_NAME = 'VARGA'").toString()));
    QVERIFY(!local || !TableCheck::fileBytes(file).contains("Roka9Lyuk"));

    // Through the login window: KISS logs in with the password as typed before.
    ScriptedPrompter prompter;
    Tfrm_jelszo w(t.context());
    w.show();
    w.findChild<QLineEdit *>("ed_nev")->setText("KISS");
    w.findChild<QLineEdit *>("ed_jelszo")->setText("titok");
    w.findChild<QPushButton *>("bbtn_ok")->click();
    QVERIFY(t.context().run.mayContinue);
}

void TestApp::upgradeWideningRollsBackAsAWhole()
{
    if (!TestInstallation::testServer().isEmpty())
        QSKIP("The older structures are local database files only.");
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(makePreviousStructure(t));
    QVERIFY(makePlainPasswords(t));
    // A table in the way of the rebuilt user table makes the last step fail.
    QVERIFY(exec(t, "create table jelszo_uj (x INTEGER)"));
    DatabaseUpgrade upgrade(t.data());
    QVERIFY(!upgrade.run(true));
    QCOMPARE(t.data().hasField("foglalk", "JARAS_KOD"), std::optional<bool>(false));
    QCOMPARE(Schema::passwordsNarrow(t.data().db()), std::optional<bool>(true));
    QCOMPARE(t.scalar("select PASS from jelszo where USER_NAME = 'ADMIN'").toString(),
             QStringLiteral("pw"));

    QVERIFY(exec(t, "drop table jelszo_uj"));
    QVERIFY2(upgrade.run(true), qPrintable(upgrade.lastError()));
    QCOMPARE(Schema::passwordsNarrow(t.data().db()), std::optional<bool>(false));
    // Every user and field kept, the passwords as digests of what they were, the index back.
    QCOMPARE(t.scalar("select group_concat(USER_ID || USER_NAME || coalesce(substr(PASS, 1, 14), "
                      "'-') || JOG, ',') from jelszo")
                 .toString(),
             QStringLiteral("1TARVIK-0,2ADMINpbkdf2-sha256$3,3KISSpbkdf2-sha256$2"));
    QVERIFY(PasswordDigest::verify(
        "titok", t.scalar("select PASS from jelszo where USER_NAME = 'KISS'").toString()));
    QCOMPARE(t.scalar(t.onServer()
                          ? "select count(*) from pg_indexes where indexname = 'idx_jelszo_nev'"
                          : "select count(*) from sqlite_master where name = 'idx_jelszo_nev'")
                 .toInt(),
             1);
}

void TestApp::loginWindowRealTyping()
{
    TestInstallation t;
    QVERIFY(t.ok());
    ScriptedPrompter prompter;
    Settings::write("Felhasznalo", "ADMIN");
    Tfrm_jelszo w(t.context());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *nev = w.findChild<QLineEdit *>("ed_nev");
    auto *jelszo = w.findChild<QLineEdit *>("ed_jelszo");
    QCOMPARE(nev->text(), QStringLiteral("ADMIN"));
    QCOMPARE(nev->maxLength(), 12);
    QCOMPARE(nev->toolTip(), QStringLiteral("Maximum 12 karakter"));
    QCOMPARE(jelszo->echoMode(), QLineEdit::Password);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Jelszó ellenőrzés"));
    if (const QString dir = qEnvironmentVariable("TARVIK_SCREENSHOTS"); !dir.isEmpty())
        w.grab().save(dir + "/login.png");

    // Typed in lower case, shown and compared in upper case.
    nev->clear();
    QTest::keyClicks(nev, "admin");
    QCOMPARE(nev->text(), QStringLiteral("ADMIN"));
    // Enter moves on to the password.
    nev->setFocus();
    QTest::keyClick(nev, Qt::Key_Return);
    QVERIFY(w.isVisible());
    QTest::keyClicks(jelszo, "rossz");
    w.findChild<QPushButton *>("bbtn_ok")->click();
    QCOMPARE(prompter.messages, QStringList{WrongPassword});
    QVERIFY(w.isVisible());
    QVERIFY(jelszo->text().isEmpty()); // the focus rule cleared it

    QTest::keyClicks(jelszo, "pw");
    w.findChild<QPushButton *>("bbtn_ok")->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(t.context().run.mayContinue);
    QCOMPARE(t.context().run.rightsLevel, 3);
    QCOMPARE(Settings::read("Jelszo"), QDate::currentDate().toString("yyyy.MM.dd"));
}

void TestApp::loginWindowUpgradeAnswered()
{
    if (!TestInstallation::testServer().isEmpty())
        QSKIP("The older structures are local database files only.");
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(makePreviousStructure(t));
    ScriptedPrompter prompter;
    {
        prompter.answers = {Prompter::No};
        Tfrm_jelszo w(t.context());
        w.show();
        QTest::keyClicks(w.findChild<QLineEdit *>("ed_nev"), "ADMIN");
        QTest::keyClicks(w.findChild<QLineEdit *>("ed_jelszo"), "pw");
        w.findChild<QPushButton *>("bbtn_ok")->click();
        QCOMPARE(prompter.questions,
                 QStringList{"Az adatbázis verziója nem megfelelő !\n\rIndulhat a frissítés ?!"});
        QVERIFY(!t.context().run.mayContinue);
        QCOMPARE(t.data().hasField("foglalk", "JARAS_KOD"), std::optional<bool>(false));
    }
    prompter.messages.clear();
    prompter.answers = {Prompter::Yes};
    Tfrm_jelszo w(t.context());
    w.show();
    QTest::keyClicks(w.findChild<QLineEdit *>("ed_nev"), "ADMIN");
    QTest::keyClicks(w.findChild<QLineEdit *>("ed_jelszo"), "pw");
    w.findChild<QPushButton *>("bbtn_ok")->click();
    QCOMPARE(prompter.messages,
             (QStringList{"Az adatbázis verziója nem megfelelő !\n\rIndulhat a frissítés ?!",
                          "A frissítés sikerült !",
                          "A járások bevezetése miatt bővült a bejelentők törzsadatai!\n\rA "
                          "jelentés készítése előtt kérem, ellenőrizze az adatokat!"}));
    QVERIFY(t.context().run.mayContinue);
    QVERIFY(*t.data().hasField("foglalk", "JARAS_KOD"));
    QCOMPARE(Settings::read("Felhasznalo"), QStringLiteral("ADMIN"));
}

void TestApp::loginWindowMissingTable()
{
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(exec(t, "drop table jel_fej"));
    ScriptedPrompter prompter;
    Tfrm_jelszo w(t.context());
    w.show();
    QTest::keyClicks(w.findChild<QLineEdit *>("ed_nev"), "ADMIN");
    QTest::keyClicks(w.findChild<QLineEdit *>("ed_jelszo"), "pw");
    w.findChild<QPushButton *>("bbtn_ok")->click();
    QCOMPARE(prompter.messages, QStringList{"Az adatbázis nem létezik !\n\r" + QString(20, u' ')});
    QVERIFY(w.isVisible());
    QVERIFY(!t.context().run.mayContinue);
}

void TestApp::mainWindowAfterLogin()
{
    TestInstallation t;
    QVERIFY(t.ok());
    ScriptedPrompter prompter;
    answerLogin("ADMIN", "pw");
    Tfrm_main w(t.context());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messages.join('|')));
    QCOMPARE(w.windowTitle(), "OEP - Munkáltatói jelentést készítő program   V1.0.4.3;  Dátum : " +
                                  QDate::currentDate().toString("yyyy.MM.dd"));
    QCOMPARE(w.findChild<QLabel *>("lbl_user")->text(), QStringLiteral("ADMIN"));
    QCOMPARE(w.findChild<QLabel *>("lbl_jog")->text(), QStringLiteral("Rendszergazda"));
    QCOMPARE(w.findChild<QLabel *>("lbl_fnev")->text(), QStringLiteral("Rendszergazda "));
    QCOMPARE(t.context().run.updateUrl, QStringLiteral("http://127.0.0.1:9/"));
    for (const char *item : {"mn_kulso", "mn_mentes", "mn_torzs", "mn_rogzit", "mn_keszit",
                             "mn_karbantart", "mn_beallit"})
        QVERIFY2(action(&w, item)->isEnabled(), item);
    QVERIFY(!w.findChild<QMenu *>("mn_spec")->menuAction()->isVisible());
    QVERIFY(!action(&w, "mn_export")->isVisible());
    QVERIFY(!action(&w, "mn_evvaltas")->isVisible());
    if (const QString dir = qEnvironmentVariable("TARVIK_SCREENSHOTS"); !dir.isEmpty())
        w.grab().save(dir + "/main.png");

    // The reference refresh opens the technical window in its refresh mode.
    QString caption, returnCaption;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        caption = modal->windowTitle();
        returnCaption = modal->findChild<QPushButton *>("bbtn_vissza")->text();
        modal->findChild<QPushButton *>("bbtn_vissza")->click();
    });
    action(&w, "mn_torzs")->trigger();
    QCOMPARE(caption, QStringLiteral("   Technikai feladatok - OEP törzsadatok frissítése"));
    QCOMPARE(returnCaption, QStringLiteral("Vissza"));
    // The person register and the users open from their items.
    for (const char *item : {"mn_dolgozo", "mn_karbantartas"}) {
        caption.clear();
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) return;
            caption = modal->windowTitle();
            modal->findChild<QPushButton *>("bbtn_vissza")->click();
        });
        action(&w, item)->trigger();
        QVERIFY2(caption.endsWith("\" Megtekintés \"-mód"), qPrintable(caption));
    }
}

void TestApp::mainWindowRightsLevelOne()
{
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(exec(t, "insert into jelszo (USER_ID, USER_NAME, VEZ_NEV, UTO_NEV, PASS, JOG) "
                    "values (3, 'LEKER', 'Kovács', 'Éva', 'abc', 1)"));
    ScriptedPrompter prompter;
    answerLogin("LEKER", "abc");
    Tfrm_main w(t.context());
    w.show();
    QCOMPARE(w.findChild<QLabel *>("lbl_jog")->text(), QStringLiteral("Lekérdező felhasználó"));
    QCOMPARE(w.findChild<QLabel *>("lbl_fnev")->text(), QStringLiteral("Kovács Éva"));
    const QStringList greyed = {"mn_kulso",  "mn_mentes",     "mn_torzs",   "mn_rogzit",
                                "mn_keszit", "mn_karbantart", "mn_beallit", "mn_atvetel"};
    QStringList disabled;
    for (QAction *a : w.findChildren<QAction *>())
        if (a->isVisible() && !a->isEnabled() && !a->objectName().isEmpty())
            disabled << a->objectName();
    disabled.sort();
    QStringList expected = greyed;
    expected.sort();
    QCOMPARE(disabled.join(' '), expected.join(' '));
    // What stays open to a query user.
    for (const char *item :
         {"mn_foglalk", "mn_dolgozo", "mn_ismetel", "mn_frissit", "mn_karbantartas"})
        QVERIFY2(action(&w, item)->isEnabled(), item);
}

void TestApp::mainWindowPrisonServiceMenu()
{
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(
        exec(t, "insert into foglalk (CEG_NEV, ADO_SZAM) values ('BV Intézet', '15752026241')"));
    ScriptedPrompter prompter;
    answerLogin("ADMIN", "pw");
    {
        Tfrm_main w(t.context());
        QVERIFY(w.findChild<QMenu *>("mn_spec")->menuAction()->isVisible());
        QVERIFY(t.context().run.prisonService);
    }
    // An ended prison-service employer does not count.
    QVERIFY(exec(t, "update foglalk set CEG_VEGE = '2020.01.01'"));
    answerLogin("ADMIN", "pw");
    Tfrm_main w(t.context());
    QVERIFY(!w.findChild<QMenu *>("mn_spec")->menuAction()->isVisible());
    QVERIFY(!t.context().run.prisonService);
}

void TestApp::mainWindowEndsWhenLoginCancelled()
{
    TestInstallation t;
    QVERIFY(t.ok());
    ScriptedPrompter prompter;
    answerLogin({}, {}, true);
    Tfrm_main w(t.context());
    QVERIFY(!t.context().run.mayContinue);
    w.show();
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(prompter.messages.isEmpty());
}

void TestApp::mainWindowEndsWithoutUrlFile()
{
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(QFile::remove(t.path("oep_tarvik.url")));
    ScriptedPrompter prompter;
    answerLogin("ADMIN", "pw");
    Tfrm_main w(t.context());
    w.show();
    QCOMPARE(prompter.messages, QStringList{"Hiányzik a következő fájl : oep_tarvik.url "});
    QTRY_VERIFY(!w.isVisible());
}

void TestApp::mainWindowWithoutDatabase()
{
    TestInstallation t;
    QVERIFY(t.ok());
    t.data().disconnect();
    QVERIFY(QDir(t.path("adatok")).removeRecursively());
    ScriptedPrompter prompter;
    Tfrm_main w(t.context());
    QCOMPARE(prompter.messages, QStringList{ConnectionFailed});
    QVERIFY(!QFile::exists(t.path("adatok")));
    w.show();
    QTRY_VERIFY(!w.isVisible());
}

void TestApp::foreignOrLockedDatabase()
{
    TestInstallation t;
    QVERIFY(t.ok());
    if (t.onServer()) {
        // A server that does not answer: the connection failure.
        t.data().disconnect();
        QFile pointer(QDir(t.context().installation.dataFolder()).filePath(DataModule::ServerFile));
        QVERIFY(pointer.open(QIODevice::WriteOnly | QIODevice::Truncate));
        pointer.write("postgresql://tarvik@127.0.0.1:9/tarvik\n");
        pointer.close();
        ScriptedPrompter prompter;
        Tfrm_main w(t.context());
        QCOMPARE(prompter.messages, QStringList{ConnectionFailed});
        QVERIFY(!t.context().run.mayContinue);
        return;
    }
    const QString file =
        QDir(t.context().installation.dataFolder()).filePath(DataModule::DatabaseFile);
    t.data().disconnect();
    {
        // Locked by another program: every read waits, then fails; nothing is written.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "masik_program");
        other.setDatabaseName(file);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec("begin exclusive"));
        ScriptedPrompter prompter;
        Tfrm_main w(t.context());
        QCOMPARE(prompter.messages, QStringList{ConnectionFailed});
        QVERIFY(!t.context().run.mayContinue);
        QVERIFY(lock.exec("rollback"));
        other.close();
    }
    QSqlDatabase::removeDatabase("masik_program");
    t.data().disconnect();

    // A file that is no database at all: the connection fails and the file is left alone.
    QFile junk(file);
    QVERIFY(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write("Ez nem adatbázis, csak szöveg.\n");
    junk.close();
    ScriptedPrompter prompter;
    Tfrm_main w(t.context());
    QCOMPARE(prompter.messages, QStringList{ConnectionFailed});
    QCOMPARE(QFileInfo(file).size(), qint64(QByteArray("Ez nem adatbázis, csak szöveg.\n").size()));
}

void TestApp::initOnServer()
{
    if (TestInstallation::testServer().isEmpty())
        QSKIP("Runs where the register is on the test server.");
    TestInstallation t(TestInstallation::WithDemoData);
    QVERIFY(t.ok());
    const QString before =
        TableCheck::snapshot(t) + t.scalar("select count(*) from jelszo").toString();
    QTemporaryDir dir;
    auto run = [&](const QStringList &arguments, QString *printed) {
        QString text, errors;
        QTextStream out(&text), err(&errors);
        const CommandLine::Options o = CommandLine::parse(QStringList{"tarvik"} + arguments);
        const int code =
            o.init ? CommandLine::initialise(o, out, err) : CommandLine::make(o, out, err);
        out.flush();
        err.flush();
        *printed = text + errors;
        return code;
    };
    // A second PC's installation points at the register that is there, and changes nothing.
    QString printed;
    QCOMPARE(run({"--init", "--home", dir.filePath("masodik"), "--server", t.serverAddress(),
                  "--admin-password", "x", "--demo"},
                 &printed),
             0);
    QVERIFY2(printed.contains("már van telepítés"), qPrintable(printed));
    QCOMPARE(DataModule::serverAddress(dir.filePath("masodik/adatok")), t.serverAddress());
    QCOMPARE(TableCheck::snapshot(t) + t.scalar("select count(*) from jelszo").toString(), before);
    // ... and works on it: the demo's pending report is made from there.
    QCOMPARE(run({"--make", "--home", dir.filePath("masodik"), "--folder", dir.path()}, &printed),
             0);
    QCOMPARE(t.scalar("select count(*) from jel_temp").toInt(), 0);
    // A server that does not answer, and an address with a password, are refused at once with
    // nothing made.
    QCOMPARE(run({"--init", "--home", dir.filePath("harmadik"), "--server",
                  "postgresql://tarvik@127.0.0.1:9/tarvik", "--admin-password", "x"},
                 &printed),
             1);
    QVERIFY2(printed.contains("nem érhető el"), qPrintable(printed));
    QVERIFY(!Installation(dir.filePath("harmadik")).isInstalled());
    QCOMPARE(run({"--init", "--home", dir.filePath("negyedik"), "--server",
                  "postgresql://tarvik:titok@127.0.0.1:9/tarvik", "--admin-password", "x"},
                 &printed),
             1);
    QVERIFY2(printed.contains("ne legyen jelszó"), qPrintable(printed));
    QVERIFY(!Installation(dir.filePath("negyedik")).isInstalled());
}

void TestApp::serverRefusalsLeaveNothing()
{
    if (TestInstallation::testServer().isEmpty())
        QSKIP("Runs where the register is on the test server.");
    TestInstallation t;
    QVERIFY(t.ok());
    QTemporaryDir dir;
    int n = 0;
    auto init = [&](const QString &address, QString *printed) {
        QString text, errors;
        QTextStream out(&text), err(&errors);
        const QString home = dir.filePath(QString::number(++n));
        const int code = CommandLine::initialise(
            CommandLine::parse(
                {"tarvik", "--init", "--home", home, "--server", address, "--admin-password", "x"}),
            out, err);
        out.flush();
        err.flush();
        *printed = text + errors;
        // Nothing of the installation is left on the disk.
        return QFileInfo::exists(home) ? -1 : code;
    };
    // A password in any form of the address: refused, and never shown.
    QString plain = t.serverAddress();
    const QString withUser = QString(plain).replace("postgresql://", "postgresql://u:Titok1@");
    for (const QString &address :
         {plain + (plain.contains('?') ? "&" : "?") + "password=Titok1", withUser,
          plain + (plain.contains('?') ? "&" : "?") + "PASSWORD=%54itok1",
          QStringLiteral("host=/tmp dbname=tarvik password='Titok1'")}) {
        QString printed;
        QCOMPARE(init(address, &printed), 1);
        QVERIFY2(printed.contains("ne legyen jelszó") && !printed.contains("Titok1"),
                 qPrintable(printed));
    }
    // A role that may not read the register, and one that may not create it: told in
    // Hungarian before anything is made.
    QSqlDatabase admin;
    QString error;
    QVERIFY2(DataModule::openServer("jogok", TestInstallation::testServer(), false, &error),
             qPrintable(error));
    admin = QSqlDatabase::database("jogok", false);
    QSqlQuery q(admin);
    q.exec("drop role if exists tarvik_jogtalan");
    QVERIFY(q.exec("create role tarvik_jogtalan login"));
    QUrl other(plain);
    other.setUserName("tarvik_jogtalan");
    QString printed;
    QCOMPARE(init(other.toString(), &printed), 1);
    QVERIFY2(printed.contains("nincs joga a kiszolgálón lévő nyilvántartás tábláinak"),
             qPrintable(printed));
    QVERIFY(q.exec("drop database if exists tarvik_ures_jogok"));
    QVERIFY(q.exec("create database tarvik_ures_jogok"));
    other.setPath("/tarvik_ures_jogok");
    QCOMPARE(init(other.toString(), &printed), 1);
    QVERIFY2(printed.contains("nincs joga táblákat létrehozni"), qPrintable(printed));
    QVERIFY(!printed.contains("permission denied"));
    QVERIFY(q.exec("drop database tarvik_ures_jogok"));
    QVERIFY(q.exec("drop role tarvik_jogtalan"));
    q = QSqlQuery();
    admin = QSqlDatabase();
    QSqlDatabase::database("jogok", false).close();
    QSqlDatabase::removeDatabase("jogok");
}

void TestApp::serverLockWaitIsBounded()
{
    if (TestInstallation::testServer().isEmpty())
        QSKIP("Runs where the register is on the test server.");
    TestInstallation t(TestInstallation::WithDemoData);
    QVERIFY(t.ok());
    QCOMPARE(t.scalar("show lock_timeout").toString(), QStringLiteral("10s"));
    // Another clerk's connection holds the lock of the demo company's pending report.
    QString error;
    QVERIFY2(DataModule::openServer("masik_ugyintezo", t.serverAddress(), false, &error),
             qPrintable(error));
    {
        QSqlDatabase other = QSqlDatabase::database("masik_ugyintezo", false);
        QVERIFY(other.transaction());
        QSqlQuery hold(other);
        QVERIFY(addPendingLine(t));
        const QStringList pending = TableCheck::rows(t, "select jel_tip, foglalk_id from jel_temp");
        QVERIFY(!pending.isEmpty());
        const QStringList report = pending.first().split('|');
        QVERIFY(hold.exec(QString("select pg_advisory_xact_lock(hashtext('jelentes/%1'), %2)")
                              .arg(report[0], report[1])));
        const QString before = TableCheck::snapshot(t);
        QTemporaryDir out;
        QString text, errors;
        QTextStream so(&text), se(&errors);
        const CommandLine::Options o =
            CommandLine::parse({"tarvik", "--make", "--home", t.home(), "--folder", out.path()});
        // The command line's connection waits its ten seconds, then gives up.
        QCOMPARE(CommandLine::make(o, so, se), 1);
        se.flush();
        QVERIFY2(errors.contains("Egy másik munkatárs éppen ennek a bejelentőnek a jelentésein "
                                 "dolgozik"),
                 qPrintable(errors));
        QCOMPARE(TableCheck::snapshot(t), before);
        QVERIFY(QDir(out.path()).isEmpty());
        other.rollback();
    }
    QSqlDatabase::database("masik_ugyintezo", false).close();
    QSqlDatabase::removeDatabase("masik_ugyintezo");
}

void TestApp::serverConnectionLostMidWay()
{
    if (TestInstallation::testServer().isEmpty())
        QSKIP("Runs where the register is on the test server.");
    TestInstallation t(TestInstallation::WithDemoData);
    QVERIFY(t.ok());
    QVERIFY(addPendingLine(t));
    const QString before = TableCheck::snapshot(t);
    QString error;
    QVERIFY(DataModule::openServer("rendszergazda", t.serverAddress(), false, &error));
    // The server ends the clerk's connection, as a restart of the server would.
    auto dropClerk = [&] {
        const int pid = t.scalar("select pg_backend_pid()").toInt();
        QSqlQuery admin(QSqlDatabase::database("rendszergazda", false));
        return admin.exec(QString("select pg_terminate_backend(%1)").arg(pid));
    };
    QTemporaryDir out;
    QVERIFY(dropClerk());
    ReportGenerator g(t.data());
    PendingReport report;
    report.employerId = TableCheck::rows(t, "select foglalk_id from jel_temp").value(0).toInt();
    report.type = "09";
    report.sequence = 2;
    ReportGenerator::Options o;
    o.folder = out.path();
    o.today = "2026.12.10";
    const auto made = g.make(report, o);
    QVERIFY(!made.ok);
    QCOMPARE(made.message(), ReportGenerator::failureMessage());
    QCOMPARE(made.error, StoreFailure::lostText());
    QVERIFY(QDir(out.path()).isEmpty());
    // A received report the same way: checked, then the connection is gone at the making.
    QVERIFY(t.data().connect(t.context().installation.dataFolder(), &error));
    QTemporaryDir in;
    const QString file = in.filePath("J0901K12345676242003_020.txt");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ExternalFiles::header("1", "3") + "\r\n" +
            ExternalFiles::item(1, "044332217", "VARGA", "ÉVA", "3") + "\r\n");
    f.close();
    ExternalReceiver receiver(t.data());
    const auto opened = receiver.open(file);
    bool prison = false;
    QVERIFY(receiver.syntax(opened, &prison).ok && receiver.content(opened, prison).ok);
    QVERIFY(dropClerk());
    const auto received =
        receiver.make(opened, prison, {out.path(), "1.0.4.3", "ADMIN", "2026.12.10", false});
    QVERIFY(!received.ok);
    QCOMPARE(received.message, ReportGenerator::failureMessage());
    QVERIFY2(received.error.contains(StoreFailure::lostText()), qPrintable(received.error));
    QVERIFY(QDir(out.path()).isEmpty());
    // Nothing of either was kept.
    QVERIFY(t.data().connect(t.context().installation.dataFolder(), &error));
    QCOMPARE(TableCheck::snapshot(t), before);
    QSqlDatabase::database("rendszergazda", false).close();
    QSqlDatabase::removeDatabase("rendszergazda");
}

// Every menu title and item has an Alt key, none twice in one menu (nor among the titles).
void TestApp::menuAltKeysAreUnique()
{
    TestInstallation t;
    QVERIFY(t.ok());
    ScriptedPrompter prompter;
    answerLogin("ADMIN", "pw");
    Tfrm_main w(t.context());
    auto letter = [](const QString &text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
    };
    auto unique = [&](const QList<QAction *> &actions, const QString &where) {
        QSet<QChar> seen;
        for (QAction *a : actions) {
            if (a->isSeparator()) continue;
            const QChar key = letter(a->text());
            QVERIFY2(!key.isNull(), qPrintable(where + ": " + a->text()));
            QVERIFY2(!seen.contains(key), qPrintable(where + ": " + a->text()));
            seen.insert(key);
        }
    };
    QMenuBar *bar = w.menuBar();
    unique(bar->actions(), "menüsor");
    for (QMenu *menu : w.findChildren<QMenu *>())
        unique(menu->actions(), menu->title());
}

void TestApp::helpContentsAndSearch()
{
    TestInstallation t;
    QVERIFY(t.ok());
    const auto pages = Tfrm_sugo::readPages(t.context().installation.helpFolder());
    QVERIFY(pages.size() >= 5);
    QCOMPARE(pages.first().title, QStringLiteral("Bevezetés"));
    const auto hits = Tfrm_sugo::search(pages, "jelsz");
    QVERIFY(!hits.isEmpty());
    for (const auto &hit : hits)
        QVERIFY(hit.first.contains("jelsz", Qt::CaseInsensitive));
    QVERIFY(Tfrm_sugo::search(pages, "nincsilyenszó").isEmpty());
    QVERIFY(Tfrm_sugo::search(pages, "").size() > hits.size());

    Tfrm_sugo w(t.context().installation.helpFolder());
    w.showSearch("irány");
    auto *list = w.findChild<QListWidget *>("lbx_talalat");
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("irányítószám"));
}

void TestApp::aboutBox()
{
    Tfrm_about w("1.0.4.3");
    QCOMPARE(w.windowTitle(), QStringLiteral(" Névjegy"));
    QCOMPARE(w.findChild<QLabel *>("lbl_verzio")->text(), QStringLiteral("1.0.4.3"));
    const QStringList lines = Tfrm_about::changeHistory().split('\n');
    QCOMPARE(lines.first(), QStringLiteral("V 1.0.4.3."));
    QCOMPARE(lines.count("V 1.0.2.2."), 1);
    QCOMPARE(lines.filter(QRegularExpression("^-+$")).size(), 4);
    QVERIFY(lines.contains(" - Megbízásos jogviszonynál(1202)  utólagos jelentés "));
    if (const QString dir = qEnvironmentVariable("TARVIK_SCREENSHOTS"); !dir.isEmpty()) {
        w.show();
        w.grab().save(dir + "/about.png");
    }
}

void TestApp::questionDialog()
{
    TOKBottomDlg dialog;
    BottomQuestion q;
    q.line1 = "Figyelem !";
    q.line2 = "Valóban törli a bejelentőt ?!";
    QString seen;
    QTimer::singleShot(0, [&] {
        seen = dialog.findChild<QLabel *>("lbl_sor1")->text() + "|" +
               dialog.findChild<QLabel *>("lbl_sor2")->text() + "|" +
               QString::number(dialog.findChild<QCheckBox *>("cbx_nincstaj")->isVisible());
        dialog.findChild<QPushButton *>("OKBtn")->click();
    });
    QCOMPARE(dialog.ask(q).result, 6);
    QCOMPARE(seen, QStringLiteral("Figyelem !|Valóban törli a bejelentőt ?!|0"));

    // The kind page: a disabled choice, the late agency choice shown, the no-TAJ box on "Default".
    q.page = BottomQuestion::Gomb;
    q.disabledChoices = {"rbtn_uj"};
    q.showLateAgency = true;
    QTimer::singleShot(0, [&] {
        QVERIFY(!dialog.findChild<QRadioButton *>("rbtn_uj")->isEnabled());
        QVERIFY(dialog.findChild<QRadioButton *>("rbtn_eljog")->isVisible());
        dialog.findChild<QRadioButton *>("rbtn_szunet")->setChecked(true);
        dialog.findChild<QPushButton *>("OKBtn")->click();
    });
    const BottomAnswer kind = dialog.ask(q);
    QCOMPARE(kind.result, 6);
    QCOMPARE(kind.choice, QStringLiteral("rbtn_szunet"));

    q = BottomQuestion();
    q.showNoTaj = true;
    QTimer::singleShot(0, [&] {
        dialog.findChild<QCheckBox *>("cbx_nincstaj")->setChecked(true);
        dialog.findChild<QPushButton *>("CancelBtn")->click();
    });
    const BottomAnswer cancelled = dialog.ask(q);
    QCOMPARE(cancelled.result, 7);
    QVERIFY(cancelled.noTaj);
    QVERIFY(cancelled.choice.isEmpty()); // the earlier choice does not carry over
}

void TestApp::loginWindowRefusals()
{
    TestInstallation t;
    QVERIFY(t.ok());
    QVERIFY(exec(t, "insert into jelszo (USER_ID, USER_NAME, VEZ_NEV, UTO_NEV, PASS, JOG) "
                    "values (3, 'VOLT', 'Régi', 'Ember', 'x', 0)"));
    ScriptedPrompter prompter;
    auto login = [&](const char *name, const char *password) {
        Tfrm_jelszo w(t.context());
        w.show();
        QTest::keyClicks(w.findChild<QLineEdit *>("ed_nev"), name);
        QTest::keyClicks(w.findChild<QLineEdit *>("ed_jelszo"), password);
        w.findChild<QPushButton *>("bbtn_ok")->click();
        return w.isVisible();
    };
    QVERIFY(!login("VOLT", "x"));
    QCOMPARE(prompter.messages, QStringList{"A felhasználó belépési joga megszünt !!"});
    QVERIFY(!t.context().run.mayContinue);
    prompter.messages.clear();
    QVERIFY(QDir(t.path("adatok/Ment")).removeRecursively());
    QVERIFY(!login("ADMIN", "pw"));
    QCOMPARE(prompter.messages, QStringList{"Az adatbázis szerkezete nem megfelelő.\n\rA program "
                                            "nem nem indítható el !"});
    QVERIFY(!t.context().run.mayContinue);
}

int runAppTests(int argc, char **argv)
{
    TestApp t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_app.moc"
