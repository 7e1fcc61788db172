// Lists and combo boxes: rows, sorted inserts and fills, selection and lookup.
#include <algorithm>
#include <cctype>

#include "platform/ui_core.h"

namespace {

int Lower(unsigned char c) { return std::tolower(c); }

int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = Lower(a[i]) - Lower(b[i]);
    if (d) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The order of rows under CompareNoCase, stable: a radix sort on the case-folded bytes, most
// significant first, so its time grows with the bytes it reads, not with n log n comparisons.
class NoCaseOrder {
 public:
  explicit NoCaseOrder(const std::vector<std::string>& rows)
      : rows_(rows), order_(rows.size()), scratch_(rows.size()), key_(rows.size()) {
    for (int c = 0; c < 256; ++c) fold_[c] = static_cast<unsigned char>(Lower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    Sort(0, order_.size(), 0);
  }
  const std::vector<int>& order() const { return order_; }

 private:
  // 0 past the end of a row, so shorter rows come first; else the folded byte plus one.
  int Key(int row, size_t depth) const {
    const std::string& s = rows_[row];
    return depth < s.size() ? fold_[static_cast<unsigned char>(s[depth])] + 1 : 0;
  }
  bool Less(int a, int b, size_t depth) const {
    for (;; ++depth) {
      int x = Key(a, depth), y = Key(b, depth);
      if (x != y) return x < y;
      if (x == 0) return false;
    }
  }
  void Sort(size_t lo, size_t hi, size_t depth) {
    if (hi - lo < 24) {  // small runs: insertion, which moves a row only past greater ones
      for (size_t i = lo + 1; i < hi; ++i)
        for (size_t j = i; j > lo && Less(order_[j], order_[j - 1], depth); --j) std::swap(order_[j], order_[j - 1]);
      return;
    }
    size_t start[258] = {};
    for (size_t i = lo; i < hi; ++i) ++start[(key_[i] = static_cast<uint16_t>(Key(order_[i], depth))) + 1];
    start[0] = lo;
    for (int b = 1; b < 258; ++b) start[b] += start[b - 1];
    size_t next[257];
    std::copy(start, start + 257, next);
    for (size_t i = lo; i < hi; ++i) scratch_[next[key_[i]]++] = order_[i];
    std::copy(scratch_.begin() + lo, scratch_.begin() + hi, order_.begin() + lo);
    for (int b = 1; b < 257; ++b)  // bucket 0 ended here: those rows are equal and keep their order
      if (start[b + 1] - start[b] > 1) Sort(start[b], start[b + 1], depth + 1);
  }

  const std::vector<std::string>& rows_;
  std::vector<int> order_, scratch_;
  std::vector<uint16_t> key_;  // each row's byte at the depth being sorted, read once per pass
  unsigned char fold_[256];
};

void Changed(Window w) {
  if (g_uiBackend.changed) g_uiBackend.changed(w);
}

}  // namespace

int UiCompareNoCase(const std::string& a, const std::string& b) { return CompareNoCase(a, b); }

int UiSortedIndex(const std::vector<std::string>& rows, const std::string& text) {
  auto it = std::upper_bound(rows.begin(), rows.end(), text,
                             [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  return static_cast<int>(it - rows.begin());
}

void ListReset(Window w, int id) {
  UiNode* n = UiControl(w, id);
  if (!n) return;
  n->rows.clear();
  ++n->rowsVersion;
  n->editedRow = -1, n->editedDelta = 0;
  n->selection = -1;
  if (UiHasEditField(n->kind)) n->text.clear();
  Changed(GetControl(w, id));
}

int ListInsertString(Window w, int id, int index, const std::string& text) {
  UiNode* n = UiControl(w, id);
  if (!n) return -1;
  int count = static_cast<int>(n->rows.size());
  if (index < 0) index = count;
  if (index > count) return -1;
  n->rows.insert(n->rows.begin() + index, text);
  ++n->rowsVersion;
  n->editedRow = index, n->editedDelta = 1;
  if (n->selection >= index) ++n->selection;
  Changed(GetControl(w, id));
  return index;
}

int ListAddString(Window w, int id, const std::string& text) {
  UiNode* n = UiControl(w, id);
  if (!n) return -1;
  return ListInsertString(w, id, (n->style & kSorted) ? UiSortedIndex(n->rows, text) : -1, text);
}

int ListDeleteString(Window w, int id, int index) {
  UiNode* n = UiControl(w, id);
  if (!n || index < 0 || index >= static_cast<int>(n->rows.size())) return -1;
  n->rows.erase(n->rows.begin() + index);
  ++n->rowsVersion;
  n->editedRow = index, n->editedDelta = -1;
  if (n->selection == index) n->selection = -1;
  else if (n->selection > index) --n->selection;
  Changed(GetControl(w, id));
  return static_cast<int>(n->rows.size());
}

// One stable sort instead of a sorted insert per row: equal rows keep their order, as they do when
// each goes in after the equal ones before it.
int ListSetRows(Window w, int id, const std::vector<std::string>& rows) {
  UiNode* n = UiControl(w, id);
  if (!n) return -1;
  if (n->style & kSorted) {
    n->rows.clear();
    n->rows.reserve(rows.size());
    NoCaseOrder sorted(rows);
    for (int i : sorted.order()) n->rows.push_back(rows[i]);
  } else {
    n->rows = rows;
  }
  ++n->rowsVersion;
  n->editedRow = -1, n->editedDelta = 0;
  n->selection = -1;
  if (UiHasEditField(n->kind)) n->text.clear();
  Changed(GetControl(w, id));
  return static_cast<int>(n->rows.size());
}

int ListCount(Window w, int id) {
  UiNode* n = UiControl(w, id);
  return n ? static_cast<int>(n->rows.size()) : 0;
}

int ListGetSelection(Window w, int id) {
  UiNode* n = UiControl(w, id);
  return n ? n->selection : -1;
}

// Shared by the program's selection and the user's pick: a combo's edit field follows the row.
int UiSelect(UiNode& n, int index) {
  int ok = index >= -1 && index < static_cast<int>(n.rows.size()) ? 0 : -1;
  n.selection = ok == 0 ? index : -1;
  if (UiHasEditField(n.kind)) n.text = n.selection >= 0 ? n.rows[n.selection] : std::string();
  return ok;
}

int ListSetSelection(Window w, int id, int index) {
  UiNode* n = UiControl(w, id);
  if (!n) return -1;
  int r = UiSelect(*n, index);
  Changed(GetControl(w, id));
  return r;
}

std::string ListGetText(Window w, int id, int index) {
  UiNode* n = UiControl(w, id);
  if (!n || index < 0 || index >= static_cast<int>(n->rows.size())) return {};
  return n->rows[index];
}

int ListFindExact(Window w, int id, const std::string& text, int start) {
  UiNode* n = UiControl(w, id);
  if (!n || n->rows.empty()) return -1;
  int count = static_cast<int>(n->rows.size());
  if (start < -1 || start >= count) start = -1;
  for (int k = 1; k <= count; ++k) {
    int i = (start + k) % count;
    if (n->rows[i] == text) return i;
  }
  return -1;
}

