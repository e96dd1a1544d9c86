#include "app/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>

namespace lumar {

namespace {

constexpr int kConnectTimeoutMs = 1000;
// The open request carries the file as a file URL: a path of PATH_MAX bytes, every byte
// percent-encoded, fits with room to spare.
constexpr qint64 kLongestRequest = 16 + 3 * 4096 + 64;
constexpr char kOpenRequest[] = "open ";

// Two starts at the same moment must not both find the name free and both listen.
class ClaimLock {
 public:
  explicit ClaimLock(const QString& server_name) {
    const QByteArray path = QFile::encodeName(server_name + QStringLiteral(".lock"));
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~ClaimLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClaimLock(const ClaimLock&) = delete;
  ClaimLock& operator=(const ClaimLock&) = delete;

 private:
  int fd_ = -1;
};

// A file URL holds no line break, so one request is one line.
QByteArray RequestText(const QString& file) {
  QByteArray text;
  if (!file.isEmpty()) text = kOpenRequest + QUrl::fromLocalFile(file).toEncoded() + '\n';
  return text + QByteArray::number(kShowRequest) + '\n';
}

}  // namespace

bool PeerIsUser(qintptr socket_descriptor, uid_t uid) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(static_cast<int>(socket_descriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                   &length) != 0) {
    return false;
  }
  return credentials.uid == uid;
}

QString SingleInstance::DefaultServerName() {
  const QString name = QStringLiteral("LUMAR-%1").arg(::getuid());
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

SingleInstance::SingleInstance(QString server_name, uid_t owner, QObject* parent)
    : QObject(parent), server_name_(std::move(server_name)), owner_(owner) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::listening() const {
  return server_ != nullptr && server_->isListening();
}

bool SingleInstance::SendShowRequest(const QString& server_name, const QString& file) {
  QLocalSocket socket;
  socket.connectToServer(server_name);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  // Handed over, not waited for: a running instance that does not answer holds up
  // nothing.
  socket.write(RequestText(file));
  socket.waitForBytesWritten(kConnectTimeoutMs);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::Claim(const QString& file) {
  ClaimLock lock(server_name_);
  if (SendShowRequest(server_name_, file)) return false;
  // Nobody answered: whatever lies under the name was left by an instance that crashed.
  QLocalServer::removeServer(server_name_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
  // Should listening fail all the same, this instance runs alone rather than not at all.
  server_->listen(server_name_);
  return true;
}

void SingleInstance::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsUser(socket->socketDescriptor(), owner_)) {
      socket->abort();
      socket->deleteLater();
      emit requestRefused();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
    ReadRequest(socket);
  }
}

void SingleInstance::ReadRequest(QLocalSocket* socket) {
  while (socket->canReadLine()) {
    const QByteArray line = socket->readLine(kLongestRequest + 1).trimmed();
    if (line == QByteArray::number(kShowRequest)) emit showRequested();
    if (line.startsWith(kOpenRequest)) {
      const QUrl url = QUrl::fromEncoded(line.mid(static_cast<qsizetype>(sizeof kOpenRequest) - 1));
      if (url.isLocalFile() && !url.toLocalFile().isEmpty()) emit openRequested(url.toLocalFile());
    }
  }
  // Nothing we send is this long without a line end.
  if (socket->bytesAvailable() > kLongestRequest) socket->abort();
}

}  // namespace lumar
