/* A folder that does not answer, for the responsiveness benchmark: mirrors a backing folder, and
 * every lookup, directory open and directory read below its root waits before it answers, as
 * a share whose server has gone does. The root itself, Wine's volume-label files and every
 * request of the Wine server (which opens files for all Wine programs at once) answer at
 * once, so only the thread that asks is held, as a real share holds only its caller.
 *   slowfs BACKING SECONDS MOUNTPOINT [fuse options]                                     */
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* backing;
static unsigned delay;

static void backingPath(char out[PATH_MAX], const char* path) {
    snprintf(out, PATH_MAX, "%s%s", backing, path);
}

static int callerIsServer(void) {
    char file[64], name[64] = {0};
    snprintf(file, sizeof file, "/proc/%d/comm", (int)fuse_get_context()->pid);
    FILE* comm = fopen(file, "r");
    if (!comm) return 0;
    if (!fgets(name, sizeof name, comm)) name[0] = 0;
    fclose(comm);
    return strncmp(name, "wineserver", 10) == 0;
}

static void holdBelowRoot(const char* path) {
    if (strcmp(path, "/") == 0 || strncmp(path, "/.windows-", 10) == 0) return;
    if (callerIsServer()) return;
    sleep(delay);
}

static int slowGetattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
    (void)fi;
    holdBelowRoot(path);
    char real[PATH_MAX];
    backingPath(real, path);
    return lstat(real, st) == 0 ? 0 : -errno;
}

static int slowOpendir(const char* path, struct fuse_file_info* fi) {
    (void)fi;
    holdBelowRoot(path);
    return 0;
}

static int slowReaddir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset,
                       struct fuse_file_info* fi, enum fuse_readdir_flags flags) {
    (void)offset, (void)fi, (void)flags;
    holdBelowRoot(path);
    char real[PATH_MAX];
    backingPath(real, path);
    DIR* dir = opendir(real);
    if (!dir) return -errno;
    struct dirent* entry;
    while ((entry = readdir(dir)) != NULL) {
        struct stat st = {0};
        st.st_ino = entry->d_ino;
        st.st_mode = (mode_t)DTTOIF(entry->d_type);
        if (fill(buffer, entry->d_name, &st, 0, 0)) break;
    }
    closedir(dir);
    return 0;
}

static int slowOpen(const char* path, struct fuse_file_info* fi) {
    char real[PATH_MAX];
    backingPath(real, path);
    const int fd = open(real, fi->flags);
    if (fd < 0) return -errno;
    fi->fh = (uint64_t)fd;
    return 0;
}

static int slowRead(const char* path, char* buffer, size_t size, off_t offset,
                    struct fuse_file_info* fi) {
    (void)path;
    const ssize_t n = pread((int)fi->fh, buffer, size, offset);
    return n < 0 ? -errno : (int)n;
}

static int slowRelease(const char* path, struct fuse_file_info* fi) {
    (void)path;
    close((int)fi->fh);
    return 0;
}

static int slowStatfs(const char* path, struct statvfs* st) {
    (void)path;
    return statvfs(backing, st) == 0 ? 0 : -errno;
}

static const struct fuse_operations operations = {
    .getattr = slowGetattr,
    .opendir = slowOpendir,
    .readdir = slowReaddir,
    .open = slowOpen,
    .read = slowRead,
    .release = slowRelease,
    .statfs = slowStatfs,
};

int main(int argc, char* argv[]) {
    if (argc < 4) {
        fprintf(stderr, "usage: slowfs BACKING SECONDS MOUNTPOINT [fuse options]\n");
        return 2;
    }
    backing = realpath(argv[1], NULL);
    delay = (unsigned)atoi(argv[2]);
    if (!backing) return 1;
    argv[2] = argv[0];
    return fuse_main(argc - 2, argv + 2, &operations, NULL);
}
