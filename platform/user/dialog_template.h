// The standard dialog template read into plain fields. Every read is
// checked against the size, so a malformed template is refused instead of
// followed past its end.
#pragma once

#include "platform/winapi.h"

#include <string>
#include <vector>

namespace device::user {

// A name or a number, as templates store menus, classes and titles.
struct TemplateName {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::wstring text;
};

struct DialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  TemplateName windowClass;
  TemplateName title;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;
  TemplateName windowClass;
  std::wstring caption;
  bool hasFont = false;
  WORD pointSize = 0;
  std::wstring face;
  std::vector<DialogItemTemplate> items;
};

bool readDialogTemplate(const void *data, size_t size, DialogTemplate &out);

} // namespace device::user
