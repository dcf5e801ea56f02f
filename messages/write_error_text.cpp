/*
 * Turns a failed save into the text of a message, in one of two layouts chosen by whether the
 * output path is the standard output marker. A named file gets its path, then the folder or file
 * that failed with the reason, then advice picked by the errno value. Standard output gets the
 * reason too, but a closing hint only for a closed pipe or a lack of room.
 */
#include "messages/write_error_text.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/output_set.h"

namespace Rozideve {

namespace {

constexpr char kGeneralAdvice[] = "Make sure the folder exists, and is not currently open.";

std::string Advice(const StorageFailure& failure)
{
    switch (failure.error) {
        case 0:
            // No errno value to go by: a reason, if there is one, has to speak for itself, and the
            // empty string makes WriteErrorText leave out the advice line.
            return failure.reason.empty() ? kGeneralAdvice : "";
        case EACCES:
        case EPERM:
            // The same errno calls for different advice: creating a file needs rights on the
            // folder, replacing one is put to the user as a matter of the file.
            return failure.inFolder
                       ? "You may not create files in this folder: choose another folder, or ask for "
                         "write access to this one."
                       : "You may not replace this file: choose another name, or ask for write access "
                         "to the file.";
        case EROFS:
            return "The disk is read-only: save the table on another disk.";
        case EISDIR:
            return "A folder has this name: choose another name for the output file.";
        case ENOTDIR:
            return "A part of the path is a file, not a folder: check the path.";
        case ENOSPC:
        case EDQUOT:
            return "Make room on the disk, or save the table on another disk.";
        case EFBIG:
            return "The file would be larger than this disk or a limit on file sizes allows: save the "
                   "table on another disk, or raise the limit.";
        case ELOOP:
            return "Symbolic links on the path lead round in a circle: check where they point.";
        case ENAMETOOLONG:
            return "Choose a shorter name or path.";
        case EIO:
            return "The disk could not be written: check that it is connected and working.";
        default:
            return kGeneralAdvice;
    }
}

// A folder given as "." is the current one, which the user knows by its name.
std::string Shown(const std::string& folder)
{
    if (folder != ".") return folder;
    char current[PATH_MAX];
    // getcwd fails when the path does not fit the buffer or the folder has been removed; the
    // message then keeps the ".".
    return getcwd(current, sizeof current) ? std::string(current) : folder;
}

}  // namespace

std::string WriteErrorText(const std::string& outputPath, const StorageFailure& failure)
{
    if (outputPath == Platform::kStandardOutput) {
        // Standard output itself, or the temporary copy made for it (its
        // folder, or the copy).
        std::string text = "Error writing to standard output";
        if (!failure.reason.empty()) {
            text += "\n";
            if (failure.inFolder) {
                text += "Folder ";
                text += failure.path;
                text += " (for a temporary copy): ";
            } else if (failure.path != "standard output") {
                // A path of "standard output" is skipped here because the first line has already
                // named it.
                text += failure.path;
                text += ": ";
            }
            text += failure.reason;
        }
        if (failure.error == EPIPE)
            text += "\nThe program reading standard output stopped before the end.";
        else if (failure.error == ENOSPC || failure.error == EFBIG || failure.error == EDQUOT) {
            text += "\n";
            text += Advice(failure);
        }
        return text;
    }
    std::string text = "Error writing file at " + outputPath;
    if (!failure.reason.empty()) {
        // The reason is added to whichever of the two names was chosen; without a reason the whole
        // line is left out, so no path stands there unexplained.
        text += failure.inFolder ? "\nFolder " + Shown(failure.path) : "\nFile " + failure.path;
        text += ": " + failure.reason;
    }
    const std::string advice = Advice(failure);
    if (!advice.empty()) text += "\n" + advice;
    return text;
}

}  // namespace Rozideve
