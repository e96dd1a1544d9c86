// The real program started twice: the second start hands over and ends at once with exit
// code 0, touching no setting; "DEBUG" lets two run; a socket left by a crashed instance
// does not stop the next start; SIGTERM ends the program with the last folders saved.

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#include "app/registry_file_store.h"
#include "app/single_instance.h"
#include "app_test_support.h"

using lumar::SingleInstance;
using lumar::test::ReadBytes;
using lumar::test::WriteBytes;

namespace {

QString ProgramPath() {
  return QDir(QCoreApplication::applicationDirPath())
      .absoluteFilePath(QStringLiteral("../../app/lumar"));
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::vector<std::unique_ptr<QProcess>> running_;

  QString Runtime() const { return dir_->path() + "/run"; }
  QString SocketPath() const { return Runtime() + QStringLiteral("/LUMAR-%1").arg(::getuid()); }
  QString SettingsFile() const { return dir_->path() + "/config/LUMAR/settings.reg"; }

  QProcess& Launch(const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", dir_->path() + "/config");
    env.insert("XDG_RUNTIME_DIR", Runtime());
    env.insert("HOME", dir_->path() + "/home");
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(dir_->path() + "/work");
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(ProgramPath(), arguments);
    running_.push_back(std::move(process));
    return *running_.back();
  }

  // The first instance is up once it listens.
  static bool WaitListening(const QString& socket) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
      if (QFileInfo(socket).exists() && SingleInstance::SendShowRequest(socket)) return true;
      QTest::qWait(50);
    }
    return false;
  }

  // A first start is through its load once the last default it writes is there.
  bool WaitLoaded() const {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
      const auto keys = lumar::ParseRegistryFile(ReadBytes(SettingsFile()));
      if (keys) {
        const auto font = keys->find("HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings\\SysFont");
        if (font != keys->end() && font->second.Find("Size") != nullptr) return true;
      }
      QTest::qWait(50);
    }
    return false;
  }

  static bool Terminate(QProcess& process) {
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
  }

 private slots:
  void initTestCase() {
    if (!QFileInfo(ProgramPath()).isExecutable()) QSKIP("the desktop program is not built");
  }

  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    for (const char* sub : {"/run", "/config", "/home", "/work"}) QDir().mkpath(dir_->path() + sub);
    QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void cleanup() {
    for (auto& p : running_) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
    running_.clear();
  }

  void secondStartHandsOverAndEnds() {
    QProcess& first = Launch({});
    QVERIFY(WaitListening(SocketPath()));
    QVERIFY(WaitLoaded());
    const std::string settings = ReadBytes(SettingsFile());
    const QDateTime modified = QFileInfo(SettingsFile()).lastModified();

    QProcess& second = Launch({});
    QElapsedTimer timer;
    timer.start();
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(ReadBytes(SettingsFile()), settings);  // no setting read back or written
    QCOMPARE(QFileInfo(SettingsFile()).lastModified(), modified);
    QCOMPARE(first.state(), QProcess::Running);
    QVERIFY(Terminate(first));
  }

  void debugInAnyCaseLetsTwoRun() {
    QProcess& first = Launch({});
    QVERIFY(WaitListening(SocketPath()));
    QProcess& second = Launch({QStringLiteral("dEbUg")});
    QVERIFY(second.waitForStarted(5000));
    QVERIFY(!second.waitForFinished(1500));
    QCOMPARE(second.state(), QProcess::Running);
    QVERIFY(Terminate(second));
    QVERIFY(Terminate(first));
  }

  void staleSocketDoesNotStopTheNextStart() {
    const QByteArray path = QFile::encodeName(SocketPath());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);  // a crashed instance never removes its socket

    QProcess& next = Launch({});
    QVERIFY(WaitListening(SocketPath()));
    QCOMPARE(next.state(), QProcess::Running);
    QVERIFY(Terminate(next));
  }

  void sigtermEndsCleanlyWithTheLastFoldersSaved() {
    // Stored as an expandable text: only a save writes it back as a plain one.
    QDir().mkpath(dir_->path() + "/config/LUMAR");
    QVERIFY(WriteBytes(SettingsFile(),
                       "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR]\r\n"
                       "\"LastOpenPath\"=hex(2):2f,00,73,00,72,00,76,00,00,00\r\n"
                       "\r\n[HKEY_CURRENT_USER\\SOFTWARE\\LUMAR\\Settings]\r\n"
                       "\"Tray Icon\"=dword:00000000\r\n"));
    QProcess& program = Launch({});
    QVERIFY(WaitListening(SocketPath()));
    QVERIFY(Terminate(program));
    const std::string after = ReadBytes(SettingsFile());
    QVERIFY2(after.find("\"LastOpenPath\"=\"/srv\"") != std::string::npos, after.c_str());
    QVERIFY(after.find("LastSavePath") == std::string::npos);
  }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
