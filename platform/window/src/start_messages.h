// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <string>

namespace volutrix::platform {

// Qt's messages from the program's start until its window is up. On the way to a window that never
// comes Qt says several things (a missing display gives two warnings and a fatal message that
// advises reinstalling the program); they are held, so that a start that fails ends with one line
// that names the cause, and a start that succeeds passes them on in their order.
//
// One at a time per process: Qt has one message handler.
class StartMessages {
 public:
  // Installs the handler; made before the application object, which is where a missing display is
  // found.
  StartMessages();
  // Passes on what is still held and gives Qt its previous handler back.
  ~StartMessages();
  StartMessages(const StartMessages&) = delete;
  StartMessages& operator=(const StartMessages&) = delete;

  // The window is up: what is held is passed on, and every later message goes straight through.
  void Release();

  // Why the start failed, as Qt said it: the first held message about its platform plugin, else
  // the first critical one (a call to the system that failed), else an empty text. Safe from any
  // thread.
  static std::string Cause();
  // What holds up a start that has not ended: the Cause, else a session bus that Qt talks to and
  // that does not answer, else an empty text. Safe from any thread, also while the main thread is
  // stuck inside Qt.
  static std::string HeldUpBy();

  // Writes one line about the program to standard error.
  static void Tell(const std::string& what);
  // Ends the program at once with one line that names why the window cannot be opened and exit
  // status 1.
  [[noreturn]] static void Refuse(const std::string& why);
};

}  // namespace volutrix::platform
