#pragma once

#include "WindowTypeEnum.h"

#include <string>

class Window;

// The desktop (GUI) services, found under "DesktopServices2"; nothing registers them in this
// system, so the lookup finds none.
class DesktopServices
{
public:
  virtual int presentMessageBox(const std::string& caption, const std::string& text,
                                const std::string& button0, const std::string& button1,
                                const std::string& button2, int defaultButton,
                                int escapeButton) = 0;
  // The window of that name and type, or null.
  virtual Window* findWindow(const std::string& name, EnumWrapper<WindowTypeEnum> type) = 0;

protected:
  virtual ~DesktopServices() {}
};

// A window of the desktop.
class Window
{
public:
  virtual ~Window() {}
};

// The dock window that shows the session's contents.
class SessionExplorer : public Window
{
};
