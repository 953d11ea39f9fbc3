#include "base/directory.h"

#include <cerrno>
#include <sys/stat.h>

#include "base/file_error.h"

namespace wirebrief {

Status createDirectories(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return success();
    int err = errno;
    if (err == ENOENT) {
        std::size_t end = path.find_last_not_of('/');
        const std::size_t slash = end == std::string::npos ? std::string::npos : path.rfind('/', end);
        end = slash == std::string::npos ? std::string::npos : path.find_last_not_of('/', slash);
        if (end != std::string::npos) {
            if (Status parent = createDirectories(path.substr(0, end + 1)); !parent) return parent;
            if (::mkdir(path.c_str(), 0755) == 0) return success();
            err = errno;
        }
    }
    if (err == EEXIST) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) return success();
            err = ENOTDIR;
        }
    }
    return fail(fileErrorText("mkdir", path, err));
}

}  // namespace wirebrief
