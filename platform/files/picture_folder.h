// Where the desktop's screenshot key puts its pictures, and how it names
// them: the user's pictures folder, a new file each time.
#pragma once

#include "platform/device/surface.h"

#include <string>
#include <string_view>

namespace device::files {

// The folder XDG_PICTURES_DIR names in the user's dirs file (the text of
// $XDG_CONFIG_HOME/user-dirs.dirs), with $HOME expanded; empty when it
// names none, or names the home folder itself (the way that file turns a
// folder off).
std::string picturesDirIn(std::string_view userDirs, const std::string &home);

// The user's pictures folder if it exists, else ~/Pictures if that does,
// else the current folder (".").
std::string picturesFolder();

// "<stem>.png" in the folder, or "<stem>-2.png" and so on when that exists:
// the picture is written whole aside and put in place under a name that no
// file has, so nothing that stands in the folder is ever replaced. The
// path written, or empty with the reason in error.
std::string saveNewPng(const Surface &surface, const std::string &folder,
                       const std::string &stem, std::string &error);

} // namespace device::files
