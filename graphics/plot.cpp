/*
 * Builds picture captions and drives one plot from the notice to the key press, switching the
 * graphics mode so that text and raster start empty for the drawing.
 */
#include "graphics/plot.h"

namespace tessera {

std::string picture_caption(std::string_view program, std::string_view data_file, std::string_view values) {
  auto trimmed = [](std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  std::string caption(trimmed(program));
  // An empty part brings no comma: program "A", no data file and values "B" give "A, B".
  for (std::string_view part : {trimmed(data_file), values})
    if (!part.empty()) caption.append(", ").append(part);
  return caption;
}

Key run_plot(Screen& screen, Printer& printer, GraphicsScreen& graphics, const PlotNotice& notice,
             GraphicsMode mode, const std::function<void(GraphicsScreen&)>& draw) {
  if (notice.on_graphics_grid) {
    // The mode stays as it is; while a graphics mode is set, this empties grid and raster
    // together.
    graphics.clear();
    for (int i = 0; i < notice.repeat; ++i)
      for (const std::string& line : notice.lines) graphics.print(line, true);
  } else {
    graphics.set_mode(GraphicsMode::kText);
    screen.cls();
    for (int i = 0; i < notice.repeat; ++i)
      for (const std::string& line : notice.lines) screen.print_line(line);
  }
  if (notice.printer_end) printer.end();
  graphics.set_mode(GraphicsMode::kCga);
  if (mode == GraphicsMode::kEga) graphics.set_mode(GraphicsMode::kEga);
  // An empty function is allowed; the blank picture is then shown.
  if (draw) draw(graphics);
  const Key key = graphics.wait_key();
  graphics.set_mode(GraphicsMode::kText);
  return key;
}

}  // namespace tessera
