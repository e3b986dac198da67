/* SPDX-License-Identifier: BSD-3-Clause */
/* Preloaded ahead of the ASan runtime into php: php opens extensions with
 * RTLD_DEEPBIND, which the sanitizer runtime refuses, so the flag is dropped
 * before the call reaches the runtime's own dlopen. */
#define _GNU_SOURCE
#include <dlfcn.h>

void *dlopen(const char *file, int mode)
{
	static void *(*next)(const char *, int);
	if (!next) {
		next = (void *(*)(const char *, int))dlsym(RTLD_NEXT, "dlopen");
	}
	return next(file, mode & ~RTLD_DEEPBIND);
}
