#pragma once
// FluidSynth's functions, from the FluidSynth library loaded when the first MIDI file opens: it
// brings some forty libraries of its own (drivers, sound-file codecs) that the program needs
// only for MIDI. The members carry FluidSynth's own names and types.

#include <fluidsynth.h>

namespace faruna {

struct FluidSynthLibrary
{
    // The loaded library, nullptr when it cannot be loaded on this machine (then MIDI files fail
    // to open, as without a sound font). Loaded once, on the first call.
    static const FluidSynthLibrary *get();

    decltype(&::new_fluid_settings) new_fluid_settings = nullptr;
    decltype(&::delete_fluid_settings) delete_fluid_settings = nullptr;
    decltype(&::fluid_settings_setnum) fluid_settings_setnum = nullptr;
    decltype(&::fluid_settings_setint) fluid_settings_setint = nullptr;
    decltype(&::fluid_settings_setstr) fluid_settings_setstr = nullptr;
    decltype(&::fluid_set_log_function) fluid_set_log_function = nullptr;
    decltype(&::new_fluid_synth) new_fluid_synth = nullptr;
    decltype(&::delete_fluid_synth) delete_fluid_synth = nullptr;
    decltype(&::fluid_synth_set_channel_type) fluid_synth_set_channel_type = nullptr;
    decltype(&::fluid_synth_sfload) fluid_synth_sfload = nullptr;
    decltype(&::fluid_synth_get_polyphony) fluid_synth_get_polyphony = nullptr;
    decltype(&::fluid_synth_cc) fluid_synth_cc = nullptr;
    decltype(&::fluid_synth_pitch_bend) fluid_synth_pitch_bend = nullptr;
    decltype(&::fluid_synth_bank_select) fluid_synth_bank_select = nullptr;
    decltype(&::fluid_synth_program_change) fluid_synth_program_change = nullptr;
    decltype(&::fluid_synth_noteon) fluid_synth_noteon = nullptr;
    decltype(&::fluid_synth_noteoff) fluid_synth_noteoff = nullptr;
    decltype(&::fluid_synth_key_pressure) fluid_synth_key_pressure = nullptr;
    decltype(&::fluid_synth_channel_pressure) fluid_synth_channel_pressure = nullptr;
    decltype(&::fluid_synth_all_sounds_off) fluid_synth_all_sounds_off = nullptr;
    decltype(&::fluid_synth_all_notes_off) fluid_synth_all_notes_off = nullptr;
    decltype(&::fluid_synth_write_float) fluid_synth_write_float = nullptr;
    decltype(&::fluid_synth_get_voicelist) fluid_synth_get_voicelist = nullptr;
    decltype(&::new_fluid_player) new_fluid_player = nullptr;
    decltype(&::delete_fluid_player) delete_fluid_player = nullptr;
    decltype(&::fluid_player_set_playback_callback) fluid_player_set_playback_callback = nullptr;
    decltype(&::fluid_player_add_mem) fluid_player_add_mem = nullptr;
    decltype(&::fluid_player_play) fluid_player_play = nullptr;
    decltype(&::fluid_player_get_status) fluid_player_get_status = nullptr;
    decltype(&::fluid_player_get_current_tick) fluid_player_get_current_tick = nullptr;
    decltype(&::fluid_midi_event_get_type) fluid_midi_event_get_type = nullptr;
    decltype(&::fluid_midi_event_get_channel) fluid_midi_event_get_channel = nullptr;
    decltype(&::fluid_midi_event_get_key) fluid_midi_event_get_key = nullptr;
    decltype(&::fluid_midi_event_get_velocity) fluid_midi_event_get_velocity = nullptr;
    decltype(&::fluid_midi_event_get_control) fluid_midi_event_get_control = nullptr;
    decltype(&::fluid_midi_event_get_value) fluid_midi_event_get_value = nullptr;
    decltype(&::fluid_midi_event_get_program) fluid_midi_event_get_program = nullptr;
    decltype(&::fluid_midi_event_get_pitch) fluid_midi_event_get_pitch = nullptr;
    decltype(&::fluid_voice_is_playing) fluid_voice_is_playing = nullptr;
    decltype(&::fluid_voice_is_on) fluid_voice_is_on = nullptr;
    decltype(&::fluid_voice_is_sustained) fluid_voice_is_sustained = nullptr;
    decltype(&::fluid_voice_get_channel) fluid_voice_get_channel = nullptr;
};

} // namespace faruna
