#include "graphics/graphics_screen.h"

#include "graphics/hardcopy.h"

namespace tessera {

void GraphicsScreen::set_mode(GraphicsMode mode) {
  Canvas::set_mode(mode);
  if (mode == GraphicsMode::kText) keyboard_.console().set_picture(nullptr);
}

Key GraphicsScreen::wait_key() {
  if (mode() == GraphicsMode::kText) return keyboard_.wait();
  keyboard_.console().set_picture(&picture());
  for (;;) {
    const Key key = keyboard_.wait();
    if (key != keys::kF12 && key != keys::kPrtSc) return key;
    last_hardcopy_ = save_hardcopy(picture(), hardcopy_directory_);
  }
}

}  // namespace tessera
