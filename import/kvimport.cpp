// KVIMPORT: conversion of ASCII analysis lists into analysis data files.
#include "platform/platform.h"
#include "import/program.h"

int main(int argc, char** argv) {
  if (std::optional<int> answered = tessera::answer_help(
          argc, argv, "KVIMPORT", "turns a plain ASCII list of analyses into an analysis data file"))
    return *answered;
  return tessera::run_platform_main(argc, argv, [](tessera::Platform& p) { tessera::import::run_import(p); });
}
