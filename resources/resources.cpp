// Lookup of the program's templates by name.
#include "resources/resources.h"

#include <strings.h>

#include <iterator>

namespace {
// Every dialog template of the program, in no particular order.
const DialogTemplate* const kDialogs[] = {
    &kMainDialog,      &kOptionsDialog,   &kAboutDialog,       &kManualDialog,      &kPatchLoadDialog,
    &kPatchSaveDialog, &kDatabaseDialog,  &kGetGroupDialog,    &kInputDialog,       &kGlobalEditDialog,
    &kOscillator1Dialog, &kOscillator2Dialog, &kEffectsEditDialog, &kPatchGetDialog, &kPatchSendDialog,
    &kBankRunDialog,   &kSendGroupDialog, &kFindDialog,        &kCompareDialog,     &kSyxExportDialog,
    &kSyxReportDialog};
// Every menu of the program.
const MenuTemplate* const kMenus[] = {&kMainMenu, &kEditorMenu};
}  // namespace

// Scans in table order and ignores case, so "sendgroup" finds "SendGroup"; of two names differing
// only in case, the first listed wins. name must not be null, as strcasecmp reads it.
const DialogTemplate* FindDialogTemplate(const char* name) {
  for (const DialogTemplate* d : kDialogs)
    if (strcasecmp(d->name, name) == 0) return d;
  // Also reached for a template that is defined but not listed in kDialogs.
  return nullptr;
}

// Menus have their own table, so a menu and a dialog can share a name.
const MenuTemplate* FindMenuTemplate(const char* name) {
  for (const MenuTemplate* m : kMenus)
    if (strcasecmp(m->name, name) == 0) return m;
  return nullptr;
}

// Follows the array's size; the int cast keeps the comparison with a negative index signed.
int DialogTemplateCount() { return int(std::size(kDialogs)); }

// With 21 entries, index 20 gives kSyxReportDialog, while -1 and 21 give null.
const DialogTemplate* DialogTemplateAt(int index) {
  return index >= 0 && index < DialogTemplateCount() ? kDialogs[index] : nullptr;
}
