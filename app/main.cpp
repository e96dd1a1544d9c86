// The LUMAR desktop program: one instance per user, started into the tray or with its
// window, ended by the tray menu's Exit, a close, the end of the session, or SIGTERM,
// SIGHUP or SIGINT.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "app/main_window.h"
#include "app/single_instance.h"
#include "app/start_arguments.h"
#include "engine/exit_status.h"

namespace {

// A signal handler may do no more than write to a pipe, and it can reach nothing but a
// global; this one value is the price of ending cleanly on SIGTERM.
int termination_pipe = -1;

void OnTermination(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(termination_pipe, &byte, 1);
}

// From the very start, so that a SIGTERM arriving while the program starts up waits for the
// event loop instead of killing the program; returns the pipe's read end, or -1.
int CatchTermination() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  termination_pipe = fds[1];
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // A hang-up and Ctrl-C in the terminal that started us end the program the same way:
  // never in the middle of a save, so no temporary file is left beside the saved one.
  for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
    ::sigaction(signal_number, &action, nullptr);
  }
  return fds[0];
}

// These signals end the program as the tray menu's Exit does: the last folders are saved.
void EndOnTermination(lumar::TForm1& form, int termination) {
  if (termination < 0) return;
  auto* notifier = new QSocketNotifier(termination, QSocketNotifier::Read, &form);
  QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, termination] {
    char drained[16];
    while (::read(termination, drained, sizeof drained) > 0) {
    }
    form.Exit1Click();
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  const int termination = CatchTermination();
  QApplication app(argc, argv);
  const lumar::StartArguments arguments = lumar::ReadStartArguments(argc, argv);
  // A second start hands over to the first (with its file) and ends before it creates a
  // window or reads a setting.
  lumar::SingleInstance instance;
  if (!arguments.skip_instance_check && !instance.Claim(arguments.file))
    return lumar::ExitCode(lumar::ExitStatus::kSuccess);
  QApplication::setApplicationName(QStringLiteral("LUMAR"));

  // The settings dialog comes with the main window; the working text and the undo copy
  // live in its state, empty.
  lumar::TForm1 form1;
  form1.LoadSettings();
  form1.SwitchTrayIcon();
  form1.window_requested = form1.first_run || !form1.TrayIconActive();

  QObject::connect(&instance, &lumar::SingleInstance::showRequested, &form1,
                   &lumar::TForm1::RxTrayIcon1Click);
  QObject::connect(&instance, &lumar::SingleInstance::openRequested, &form1,
                   &lumar::TForm1::OpenFromDesktop);
  // The end of the session: from now on a close ends the program even with the tray icon
  // on, and the answer never holds the session up.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form1, [&form1](QSessionManager&) {
    form1.session_ending = true;
    form1.state.stop = true;
    form1.SaveLastPaths();
  });
  EndOnTermination(form1, termination);

  // A file from the desktop asks for the window, whatever the tray setting.
  if (arguments.file.isEmpty()) {
    form1.show();
  } else {
    form1.OpenFromDesktop(arguments.file);
  }
  return QApplication::exec();
}
