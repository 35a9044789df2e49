// The floor the start-up comparisons measure against: a minimal SDL2 program that starts video and
// audio, opens a 240 x 320 window with a software renderer, fills and presents one frame, and prints
// when that frame was shown, measured from the wall clock in QUILLET_LAUNCHED_AT_NS (as quillet does).
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0)
        return 1;
    SDL_Window *w = SDL_CreateWindow("peer", 0, 0, 240, 320, 0);
    SDL_Renderer *r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : NULL;
    SDL_AudioSpec want = {0}, got;
    // What a game asks for; the dummy driver sleeps one buffer at a time, which a close waits out.
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 256;
    SDL_AudioDeviceID audio = SDL_OpenAudioDevice(NULL, 0, &want, &got, 0);
    if (!r || !audio)
        return 1;
    SDL_PauseAudioDevice(audio, 0);
    SDL_SetRenderDrawColor(r, 30, 90, 30, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char *at = getenv("QUILLET_LAUNCHED_AT_NS");
    fprintf(stderr, "first frame after %.2f ms\n",
            ((double)now.tv_sec * 1e9 + now.tv_nsec - strtod(at ? at : "0", NULL)) / 1e6);
    SDL_CloseAudioDevice(audio);
    SDL_Quit();
    return 0;
}
