/* Counts the frames a program shows: loaded with LD_PRELOAD, it wraps SDL_RenderPresent and
   writes the running count to $PRESENT_COUNT_FILE about every half second, so a benchmark
   reads frames per second of any build from outside. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static unsigned long long g_Presents;
static struct timespec g_LastWrite;

void SDL_RenderPresent(void* renderer) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    ++g_Presents;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if ((now.tv_sec - g_LastWrite.tv_sec) * 1000000000LL + (now.tv_nsec - g_LastWrite.tv_nsec) < 500000000LL) return;
    g_LastWrite = now;
    const char* path = getenv("PRESENT_COUNT_FILE");
    if (!path) return;
    FILE* f = fopen(path, "w");
    if (!f) return;
    fprintf(f, "%llu %lld.%09ld\n", g_Presents, (long long)now.tv_sec, now.tv_nsec);
    fclose(f);
}
