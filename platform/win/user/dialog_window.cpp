// Dialog windows made from templates: the window, its font and its controls.
#include <win/dialog_template.h>
#include <windows.h>

#include <strings.h>

#include <memory>

namespace {

constexpr char kFontKey[] = "user.dlgfont";

// The font of a dialog's template, which the dialog and its controls use; it
// goes with the dialog's window. Its size gives the dialog's units.
struct DialogFont : winplat::WindowExtension {
  HFONT font = nullptr;
  int points = winres::kDialogFontPoints;
  void OnWindowDestroyed(HWND) override {
    if (font) ::DeleteObject(font);
    font = nullptr;
  }
};

bool NamesFont(const DialogTemplate& t) {
  return t.font_face && *t.font_face && t.font_points > 0;
}

HFONT MakeTemplateFont(const DialogTemplate& t, HWND dialog) {
  if (!NamesFont(t)) return nullptr;
  // Points at 96 pixels per inch, as a negative (character) height.
  const int height = -((t.font_points * 96 + 36) / 72);
  HFONT font = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                             t.font_face);
  if (!font) return nullptr;
  auto holder = std::make_shared<DialogFont>();
  holder->font = font;
  holder->points = t.font_points;
  winplat::SetWindowExtension(dialog, kFontKey, holder);
  return font;
}

bool IsFieldClass(const char* name) {
  return name && (strcasecmp(name, "Edit") == 0 || strcasecmp(name, "ListBox") == 0);
}

// An icon static of a template names its icon ("#128"), as a dialog
// resource does; the dialog gives it that icon.
void GiveTemplateIcon(HWND control, const DialogItemTemplate& item) {
  const bool icon_static =
      item.class_name && strcasecmp(item.class_name, "Static") == 0 && (item.style & SS_TYPEMASK) == SS_ICON;
  if (!icon_static || !item.text || !item.text[0]) return;
  if (HICON icon = ::LoadIconA(nullptr, item.text)) {
    ::SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
}

}  // namespace

namespace winres {

HWND CreateDialogWindow(const DialogTemplate& t, HWND parent, const std::function<void(HWND)>& created) {
  const bool child = (t.style & WS_CHILD) != 0;
  DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
  if (!child) style |= WS_POPUP;
  // Laid out in the units of the template's own font.
  const int points = NamesFont(t) ? t.font_points : kDialogFontPoints;
  RECT rect = DialogUnitsToPixels(t.rect, points);
  // The template gives the client area; the frame goes around it.
  RECT frame{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  ::AdjustWindowRectEx(&frame, style, FALSE, t.ex_style);
  rect.right = rect.left + (frame.right - frame.left);
  rect.bottom = rect.top + (frame.bottom - frame.top);
  if (!child) {
    // A popup is placed from its owner's corner, or centred on it; one
    // without an owner likewise on the screen.
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    POINT place{};
    if (t.style & DS_CENTER) {
      place = winplat::CentredOver(parent, width, height);
    } else {
      RECT over{};
      if (parent) ::GetWindowRect(parent, &over);
      place = POINT{over.left + rect.left, over.top + rect.top};
    }
    // On the screen, as a dialog placed from an owner near its edge would not be.
    rect = winplat::KeptOnScreen(RECT{place.x, place.y, place.x + width, place.y + height});
  }
  HWND hwnd =
      ::CreateWindowExA(t.ex_style, WC_DIALOG, t.caption ? t.caption : "", style, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
  if (!hwnd) return nullptr;
  if (created) created(hwnd);

  HFONT font = MakeTemplateFont(t, hwnd);
  if (font) ::SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (const DialogItemTemplate& item : t.items) {
    const RECT r = DialogUnitsToPixels(item.rect, points);
    // In the 3-D look a bordered field is drawn sunken.
    DWORD item_style = item.style | WS_CHILD;
    DWORD item_ex_style = item.ex_style;
    if ((item_style & WS_BORDER) && IsFieldClass(item.class_name)) {
      item_style &= ~static_cast<DWORD>(WS_BORDER);
      item_ex_style |= WS_EX_CLIENTEDGE;
    }
    HWND control =
        ::CreateWindowExA(item_ex_style, item.class_name, item.text ? item.text : "", item_style, r.left,
                          r.top, r.right - r.left, r.bottom - r.top, hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
    if (!control) {
      // A dialog without all its controls would misbehave: it is not made.
      ::DestroyWindow(hwnd);
      return nullptr;
    }
    if (font) ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    GiveTemplateIcon(control, item);
  }
  return hwnd;
}

int DialogFontPoints(HWND dialog) {
  if (auto font = winplat::GetWindowExtensionAs<DialogFont>(dialog, kFontKey)) return font->points;
  return kDialogFontPoints;
}

}  // namespace winres
