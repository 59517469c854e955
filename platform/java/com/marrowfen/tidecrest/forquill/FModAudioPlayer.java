// A stand-in of the Java side for tests: the audio player, whose every
// action is one call of the game's audio bridge; loading the class loads
// the client library.
package com.marrowfen.tidecrest.forquill;

import standin.NativeLibrary;

/** The audio player: music and effects through the audio bridge. */
public final class FModAudioPlayer {
    static {
        NativeLibrary.load();
    }

    public void begin(String mediaPath) {
        cBegin(mediaPath);
    }

    public void update() {
        cUpdate();
    }

    public void end() {
        cEnd();
    }

    public void playBackgroundMusic(String name) {
        cPlayBackgroundMusic(name);
    }

    public void playEffect(String name) {
        cPlayEffect(name);
    }

    public void stopBackgroundMusic() {
        cStopBackgroundMusic();
    }

    public void pauseBackgroundMusic() {
        cPauseBackgroundMusic();
    }

    public void resumeBackgroundMusic() {
        cResumeBackgroundMusic();
    }

    public float getBackgroundMusicVolume() {
        return cGetBackgroundMusicVolume();
    }

    public void setBackgroundMusicVolume(float volume) {
        cSetBackgroundMusicVolume(volume);
    }

    public float getEffectVolume() {
        return cGetEffectVolume();
    }

    public void setEffectVolume(float volume) {
        cSetEffectVolume(volume);
    }

    public void stopAllEffects() {
        cStopAllEffects();
    }

    private native void cBegin(String mediaPath);

    private native void cUpdate();

    private native void cEnd();

    private native void cPlayBackgroundMusic(String name);

    private native void cPlayEffect(String name);

    private native void cStopBackgroundMusic();

    private native void cPauseBackgroundMusic();

    private native void cResumeBackgroundMusic();

    private native float cGetBackgroundMusicVolume();

    private native void cSetBackgroundMusicVolume(float volume);

    private native float cGetEffectVolume();

    private native void cSetEffectVolume(float volume);

    private native void cStopAllEffects();
}
