// The display presenter: while it lives, every top-level window of the
// platform layer appears as a window on the X server named by DISPLAY, shows
// its composed picture, and the user's pointer and keys reach it as window
// messages on the window's own thread. One thread owns the X connection.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace winplat::x11 {

struct PresenterOptions {
  // The windows' icon, ARGB rows top first (empty: none).
  int icon_width = 0;
  int icon_height = 0;
  std::vector<std::uint32_t> icon_argb;
  std::string app_class = "Scandesk";
  // Called once, on the presenter's thread, when the connection to the
  // server is lost (the server ended or the session closed). The presenter
  // shows nothing more; the program decides how to end.
  std::function<void()> on_display_lost;
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The display's name as the server calls it (":1" ...).
  virtual std::string DisplayName() const = 0;
};

// Opens the display and starts showing windows; null (with the reason in
// *why_not) when there is no display to open.
std::unique_ptr<Presenter> StartPresenter(const PresenterOptions& options, std::string* why_not);

}  // namespace winplat::x11
