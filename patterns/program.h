// A program that tables and draws normalized element patterns, for the
// analyses of a run taken one at a time or as a group.
//
// Singly: each analysis, as the batch reaches it, gets its output block (the
// display switched to the profile's output screen, condensed print on the
// printer, the program's tables) and its diagram, whose element labels follow
// its normalized values.  As a group: each analysis is stored under its
// record number, and after the batch one output block and one diagram hold
// every stored entry in record order, whatever the order of selection (a
// record selected twice is one entry); the element labels follow the values
// in ppm of the analysis processed last.
//
// Every diagram is surrounded by the plot sequence of graphics/plot.h with
// the notice "ADJUST PAPER BEFORE KEYING PrtSc FOR HARDCOPY", fifteen times,
// each followed by an empty line: on the character grid of the picture when
// the output screen is a graphics screen, else on the text screen.
//
// Row is the program's table row of one analysis; its `values` (an
// elements::Values array) are the element values in ppm.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "graphics/display_profile.h"
#include "graphics/graphics_screen.h"
#include "graphics/plot.h"

namespace tessera::patterns {

template <class Row>
class PatternProgram : public Program {
 public:
  using Values = decltype(Row::values);

  explicit PatternProgram(const DisplayProfile& profile) : profile_(profile) {}

  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    Row row = make_row(a);
    if (group_) {
      last_values_ = row.values;
      entries_[a.record] = std::move(row);
      return;
    }
    const std::vector<Values> series = output_block(shell, {row});
    plot(shell, series, series.front());
  }

  void after_batch(Shell& shell) override {
    if (!group_ || entries_.empty()) return;
    std::vector<Row> rows;
    for (const auto& [record, row] : entries_) rows.push_back(row);
    const std::vector<Values> series = output_block(shell, rows);
    plot(shell, series, last_values_);
  }

 protected:
  // "DO YOU WANT TO PLOT SELECTED ANALYSES SINGLY OR AS A GROUP (S/G) ?" and
  // keys until "S" or "G"; the group of the run starts empty.
  void ask_single_or_group(Shell& shell) {
    shell.screen.print_line("DO YOU WANT TO PLOT SELECTED ANALYSES SINGLY OR AS A GROUP (S/G) ?");
    group_ = shell.keyboard.choose("SG") == 'G';
    entries_.clear();
  }
  bool group() const { return group_; }

  // The row of one analysis of the batch.
  virtual Row make_row(const CurrentAnalysis& a) = 0;
  // The tables of `rows` on the printer, condensed print already on; returns
  // the normalized values to draw, one entry per row.
  virtual std::vector<Values> tables(Shell& shell, const std::vector<Row>& rows) = 0;
  // What the values drawn are ("chondrite-normalized"), for the caption of
  // the pictures.
  virtual std::string normalization() const = 0;
  // The diagram, on a canvas already in the profile's plot mode.
  virtual void draw(Canvas& g, const std::vector<Values>& series, const Values& label_values) = 0;

  GraphicsScreen& graphics(Shell& shell) {
    if (!graphics_) graphics_ = std::make_unique<GraphicsScreen>(shell.keyboard, shell.drives());
    return *graphics_;
  }

  const DisplayProfile& profile_;

 private:
  std::vector<Values> output_block(Shell& shell, const std::vector<Row>& rows) {
    graphics(shell).set_mode(profile_.output_screen);
    shell.printer.start();
    shell.printer.line_end();
    return tables(shell, rows);
  }

  void plot(Shell& shell, const std::vector<Values>& series, const Values& label_values) {
    graphics(shell).set_caption(picture_caption(shell.info().name, shell.state().data_file(), normalization()));
    const PlotNotice notice{.lines = {"ADJUST PAPER BEFORE KEYING PrtSc FOR HARDCOPY", ""},
                            .repeat = 15,
                            .on_graphics_grid = profile_.output_screen != GraphicsMode::kText};
    run_plot(shell.screen, shell.printer, graphics(shell), notice, profile_.plot_mode,
             [&](GraphicsScreen& g) { draw(g, series, label_values); });
  }

  std::unique_ptr<GraphicsScreen> graphics_;
  bool group_ = false;
  std::map<int, Row> entries_;  // group mode: by record number
  Values last_values_{};        // group mode: the analysis processed last
};

}  // namespace tessera::patterns
