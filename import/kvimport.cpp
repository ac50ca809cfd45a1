// KVIMPORT: conversion of ASCII analysis lists into analysis data files.
#include "framework/platform/platform.h"
#include "import/program.h"

int main(int argc, char** argv) {
  return tessera::run_platform_main(argc, argv, [](tessera::Platform& p) { tessera::import::run_import(p); });
}
