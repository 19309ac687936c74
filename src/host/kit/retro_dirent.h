// The kit's folder listing, over the host's file system when it gave one.
// Items come in the host's order, "." and ".." included when it yields them.
#ifndef KIRO_HOST_KIT_RETRO_DIRENT_H
#define KIRO_HOST_KIT_RETRO_DIRENT_H

struct RDIR;

RDIR *retro_opendir(const char *name);
bool retro_readdir(RDIR *rdir);                      // false at the end
const char *retro_dirent_get_name(RDIR *rdir);       // null when there is none
bool retro_dirent_is_dir(RDIR *rdir, const char *unused);
void retro_closedir(RDIR *rdir);

#endif // KIRO_HOST_KIT_RETRO_DIRENT_H
