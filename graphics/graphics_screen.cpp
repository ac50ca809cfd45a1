/*
 * Joins the keyboard's text screen and key waits to the raster while a graphics mode is set. Text
 * goes out through the text screen, which calls back as the observed grid, and those callbacks
 * paint, scroll or clear the raster. Before a wait the picture is handed to the console. attached_
 * chooses between this path and the plain Canvas one.
 */
#include "graphics/graphics_screen.h"

#include "graphics/hardcopy.h"

namespace tessera {

// Screen and keyboard hold raw pointers to this object, so both must still exist here to be
// unhooked.
GraphicsScreen::~GraphicsScreen() { attach(false); }

void GraphicsScreen::attach(bool on) {
  if (on == attached_) return;
  attached_ = on;
  keyboard_.screen().set_observer(on ? this : nullptr);
  keyboard_.set_wait_hook(on ? this : nullptr);
}

void GraphicsScreen::set_mode(GraphicsMode mode) {
  // Detached first, so that the cls below does not call back into the raster in the middle of the
  // switch.
  attach(false);
  Canvas::set_mode(mode);
  keyboard_.screen().cls();
  if (mode == GraphicsMode::kText) {
    keyboard_.console().set_picture(nullptr);
    return;
  }
  attach(true);
}

Key GraphicsScreen::wait_key() { return keyboard_.wait(); }

void GraphicsScreen::clear() {
  if (attached_)
    keyboard_.screen().cls();  // clears the raster through cleared()
  else
    Canvas::clear();
}

void GraphicsScreen::print_at(int row, int column, std::string_view text, bool line_end) {
  if (!attached_) return Canvas::print_at(row, column, text, line_end);
  keyboard_.screen().locate(row, column);
  print(text, line_end);
}

void GraphicsScreen::print(std::string_view text, bool line_end) {
  if (!attached_) return Canvas::print(text, line_end);
  Screen& s = keyboard_.screen();
  if (line_end)
    s.print_line(text);
  else
    s.print(text);
}

TextCursor GraphicsScreen::text_cursor() const {
  if (!attached_) return Canvas::text_cursor();
  const Screen& s = keyboard_.screen();
  return TextCursor{s.row(), s.column()};
}

void GraphicsScreen::cell_changed(int row, int column, unsigned char ch) { paint_cell(row, column, ch); }

void GraphicsScreen::rows_scrolled() { scroll_text_rows(); }

void GraphicsScreen::cleared() { Canvas::clear(); }

void GraphicsScreen::before_wait() { keyboard_.console().set_picture(&picture()); }

bool GraphicsScreen::take_key(Key key) {
  if (key != keys::kF12 && key != keys::kPrtSc) return false;
  last_hardcopy_ = save_hardcopy(drives_, picture(), hardcopy_directory_);
  // The user is told the bare name: plots/HARDCOPY-008.PNG becomes "HARDCOPY-008.PNG, .SVG, .PDF
  // written".
  const std::size_t slash = last_hardcopy_.find_last_of('/');
  keyboard_.console().tell((slash == std::string::npos ? last_hardcopy_ : last_hardcopy_.substr(slash + 1)) +
                           ", .SVG, .PDF written");
  return true;
}

}  // namespace tessera
