// tests/library/snapshot.h - the whole library as one string (counts, groups, programs, every
// field and byte), for tests and fuzz targets that compare two libraries.
#pragma once

#include <string>

#include "library/model.h"

inline std::string LibrarySnapshot() {
  std::string out = std::to_string(LibraryGroupCount()) + "/" + std::to_string(LibraryProgramCount());
  for (const LibraryGroup& g : Library.groups) {
    out += "<" + g.name + ":" + std::to_string(g.programCount) + ">";
    for (const LibraryEntry& e : g.entries)
      out += "[" + e.name + "|" + e.comment + "|" + std::string(e.params.begin(), e.params.end()) + "]";
  }
  return out;
}
