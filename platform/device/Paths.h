#pragma once

#include <filesystem>

namespace platform::device {

// Where the app keeps its files on a desktop, standing in for the phone's storage areas.
//
// The data root is, in order: the path given to SetDataRoot, $BRIGHTBRUSH_DATA_DIR,
// $XDG_DATA_HOME/brightbrush, ~/.local/share/brightbrush; a relative one is taken from the
// working directory and answered absolute, since the desktop's reminder entries hand it to
// programs that start elsewhere. Each directory is created when it is
// first asked for; a directory that cannot be created is logged and its path still returned, so
// the caller's own file operation reports the failure. Safe to call from any thread.
class Paths {
public:
    static std::filesystem::path DataRoot();
    // Overrides the data root (the app's --data-dir flag, tests). An empty path restores the
    // default.
    static void SetDataRoot(std::filesystem::path root);

    // The phone's private files directory: <data root>/files.
    static std::filesystem::path PrivateDir();
    // The legacy persistent directory older versions saved into: <data root>/persistent.
    static std::filesystem::path PersistentDir();

    // The gallery folder photos are saved to: Brightbrush/ in the pictures folder that the
    // desktop's user-dirs file names ($XDG_CONFIG_HOME/user-dirs.dirs), else $XDG_PICTURES_DIR,
    // else ~/Pictures; unless SetPicturesDir names another.
    static std::filesystem::path PicturesDir();
    // Overrides the gallery folder (tests). An empty path restores the default.
    static void SetPicturesDir(std::filesystem::path dir);
};

}  // namespace platform::device
