// The program's own files, known by identity (device and inode) rather than by name, so
// that no copy, link or other spelling of a path gets one of them processed: the files
// of the program directory and every file mapped into this process.
#ifndef VELM_APP_FILECRYPT_PROGRAM_FILES_H
#define VELM_APP_FILECRYPT_PROGRAM_FILES_H

#include <sys/stat.h>

#include <string>

// True when st, the status of the file at path, is velmwin, velmcrypt, libsorvwin.so,
// libquadwin.so, VELMWIN.DAT or a RODURADA.* file of the program directory, or a file
// this process has mapped (the running program and every library it uses).
bool IsProgramFile(const struct stat &st, const std::string &path);

#endif
