#include "processfigures.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace harness {

namespace {

std::string folderOf(pid_t pid) {
    return pid == 0 ? std::string("/proc/self") : "/proc/" + std::to_string(pid);
}

// The start of a small file of /proc, up to size - 1 bytes, ended by a NUL; empty when it cannot be read.
void readSmallFile(const std::string& path, char* text, std::size_t size) {
    std::size_t length = 0;
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file >= 0) {
        ssize_t got = 0;
        while (length < size - 1 && (got = ::read(file, text + length, size - 1 - length)) > 0) {
            length += static_cast<std::size_t>(got);
        }
        ::close(file);
    }
    text[length] = '\0';
}

// Calls onTask with the name of every entry of the process's task folder; false when there is none.
template <typename OnTask> bool forEachTask(pid_t pid, const OnTask& onTask) {
    const std::string folder = folderOf(pid) + "/task";
    DIR* tasks = ::opendir(folder.c_str());
    if (tasks == nullptr) {
        return false;
    }
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] != '.') {
            onTask(folder + "/" + entry->d_name);
        }
    }
    ::closedir(tasks);
    return true;
}

} // namespace

Resident residentOf(pid_t pid) {
    char status[8192];
    readSmallFile(folderOf(pid) + "/status", status, sizeof status);
    const auto field = [&status](const char* name) {
        const char* found = std::strstr(status, name);
        return found != nullptr ? std::strtol(found + std::strlen(name), nullptr, 10) : -1L;
    };
    return {field("\nVmRSS:"), field("\nVmHWM:")};
}

int threadCountOf(pid_t pid) {
    int count = 0;
    return forEachTask(pid, [&count](const std::string&) { ++count; }) ? count : -1;
}

std::vector<std::string> threadNamesOf(pid_t pid) {
    std::vector<std::string> names;
    forEachTask(pid, [&names](const std::string& task) {
        char name[64];
        readSmallFile(task + "/comm", name, sizeof name);
        std::string read(name);
        while (!read.empty() && read.back() == '\n') {
            read.pop_back();
        }
        names.push_back(read);
    });
    return names;
}

} // namespace harness
