"""Every sound the game plays, synthesised with sox and written as small mono MP3s.

A sound is one sox command: each voice is a nested sox (a "|sox ..." input)
that plays its notes as consecutive effect chains (separated by ':'), and the
outer sox mixes the voices, adds the room and encodes. The commands are the
digest inputs, so changing a note rebuilds only that file.
"""

import re
import subprocess

RATE = 22050
KBPS = 64
VOICE_RATE = 44100  # sox plucks only at 44.1-48 kHz; the mix is resampled once at the end
# Sweeps are written f1-f2 (exponential): this sox turns f1/f2 on a square or
# sawtooth into a constant level.
# What ends the list of tones in a synth chain.
EFFECTS = {"fade", "lowpass", "highpass", "sinc", "tremolo", "remix", "pad", "vol", "gain", "overdrive", "echo"}

NOTE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
SEMITONE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(name):
    """Equal-tempered frequency of a note name such as A4, F#3 or Bb2."""
    m = NOTE.match(name)
    if not m:
        raise ValueError(f"bad note name {name!r}")
    letter, accidental, octave = m.groups()
    midi = 12 * (int(octave) + 1) + SEMITONE[letter] + {"#": 1, "b": -1, "": 0}[accidental]
    return 440.0 * 2 ** ((midi - 69) / 12)


def num(value):
    return f"{value:.4f}".rstrip("0").rstrip(".")


def rest(seconds):
    return f"synth {num(seconds)} sine 20 vol 0"


def with_headroom(chain):
    """Puts 'gain -6' right after the synth, so the filters that follow cannot clip."""
    words = chain.split()
    at = next((i for i, w in enumerate(words) if i > 1 and w in EFFECTS), len(words))
    return " ".join(words[:at] + ["gain", "-6"] + words[at:])


def voice(*chains):
    """A nested sox that plays its chains one after another."""
    # The silent input has no channel count, so a synth of several tones makes one
    # channel each; chains like that end in 'remix -' to come back to mono.
    return f"|sox -R -r {VOICE_RATE} -n -r {VOICE_RATE} -c 1 -p " + " : ".join(with_headroom(c) for c in chains)


def sound(parts, *effects):
    """The sox command for a sound: parts are (volume, voice) pairs, effects go on the mix."""
    command = ["sox", "-R"]
    if len(parts) > 1:
        command.append("-m")
    for volume, part in parts:
        command += ["-v", num(volume), part]
    command += ["-r", str(RATE), "-c", "1", "-C", str(KBPS), "{out}"]
    # Brown noise drifts: the highpass keeps the mix centred. Resampling before the
    # rest means the final gain sees what is encoded.
    for effect in ("highpass 20", f"rate {RATE}") + effects:
        command += effect.split()
    return command


# --- music -----------------------------------------------------------------------------------


def parse_notes(text):
    """'E5:1 G5:.5 R:.5 | ...' -> [(frequency or None, beats)]; bars ('|') are only for reading."""
    notes = []
    for token in text.replace("|", " ").split():
        pitch, beats = token.split(":")
        notes.append((None if pitch == "R" else hz(pitch), float(beats)))
    return notes


def track(beat, notes, instrument):
    """One voice: each note becomes a chain of `instrument(seconds, frequency)`."""
    chains = []
    for frequency, beats in notes:
        seconds = beats * beat
        chains.append(rest(seconds) if frequency is None else instrument(seconds, frequency))
    return voice(*chains)


def pluck(seconds, f):
    return f"synth {num(seconds)} pluck {num(f)} fade 0 {num(seconds)} {num(min(0.08, seconds / 3))}"


def soft_pluck(seconds, f):
    return pluck(seconds, f) + " lowpass 2500"


def sine_bass(seconds, f):
    return f"synth {num(seconds)} sine {num(f)} fade h 0.01 {num(seconds)} {num(seconds * 0.4)}"


def pad(seconds, f):
    return f"synth {num(seconds)} triangle {num(f)} fade h {num(seconds * 0.3)} {num(seconds)} {num(seconds * 0.4)}"


def staccato_saw(seconds, f):
    played = seconds * 0.7
    return (
        f"synth {num(played)} sawtooth {num(f)} lowpass 900 fade 0.005 {num(played)} {num(played * 0.5)} "
        f"pad 0 {num(seconds - played)}"
    )


def chord_stab(seconds, f):
    return staccato_saw(seconds / 2, f) + f" pad 0 {num(seconds / 2)}"


def horn(seconds, f):
    return (
        f"synth {num(seconds)} square {num(f)} sawtooth {num(f * 1.003)} remix - lowpass 1800 "
        f"fade h 0.02 {num(seconds)} {num(min(0.15, seconds * 0.4))}"
    )


def chord_track(beat, chords, beats_each, instrument, tone_index):
    """One tone of every chord ('C4 E4 G4' ...), so the pad is three voices mixed."""
    notes = [(hz(chord.split()[tone_index]), beats_each) for chord in chords]
    return track(beat, notes, instrument)


def hits(step, pattern, hit):
    """A drum voice on a step grid: 'x' plays `hit(step)`, '.' rests."""
    return voice(*(hit(step) if c == "x" else rest(step) for c in pattern))


def kick(step):
    length = min(step, 0.22)
    return f"synth {num(length)} sine 140-42 fade p 0 {num(length)} {num(length * 0.9)} pad 0 {num(step - length)}"


def snare(step):
    length = min(step, 0.16)
    return (
        f"synth {num(length)} whitenoise sine 185 remix - lowpass 6000 fade p 0 {num(length)} {num(length * 0.95)} "
        f"pad 0 {num(step - length)}"
    )


def hat(step):
    length = min(step, 0.035)
    return f"synth {num(length)} whitenoise highpass 7000 fade 0 {num(length)} {num(length * 0.9)} pad 0 {num(step - length)}"


def tom(step):
    length = min(step, 0.2)
    return f"synth {num(length)} sine 170-85 fade p 0 {num(length)} {num(length * 0.9)} pad 0 {num(step - length)}"


def music(parts, seconds, reverb):
    # Cut to whole bars so the loop keeps time; the short fades stop a click at the seam.
    return sound(parts, f"reverb {reverb}", f"trim 0 {num(seconds)}", "fade 0.01 -0 0.03", "gain -n -2")


def login_theme():
    beat = 60 / 96  # 8 bars of 4/4: 20 s
    chords = ["C4 E4 G4", "A3 C4 E4", "F3 A3 C4", "G3 B3 D4", "C4 E4 G4", "E3 G3 B3", "F3 A3 C4", "G3 B3 D4"]
    melody = parse_notes(
        "E5:1 G5:1 C6:1.5 B5:.5 | A5:2 E5:2 | F5:1 A5:1 C6:1 A5:1 | G5:3 R:1 |"
        "E5:1 G5:1 E5:1 D5:1 | E5:2 B4:2 | A4:1 C5:1 F5:1 E5:1 | D5:2 G4:1 B4:1"
    )
    bass = parse_notes("C3:2 G2:2 | A2:2 E2:2 | F2:2 C3:2 | G2:2 D3:2 | C3:2 G2:2 | E2:2 B2:2 | F2:2 C3:2 | G2:2 D3:2")
    arp = []
    for chord in chords:
        low, mid, high = chord.split()
        arp += [(hz(low), 0.5), (hz(mid), 0.5), (hz(high), 0.5), (hz(mid), 0.5)] * 2
    parts = [
        (0.32, track(beat, melody, pluck)),
        (0.16, track(beat, arp, soft_pluck)),
        (0.2, track(beat, bass, sine_bass)),
    ] + [(0.1, chord_track(beat, chords, 4, pad, i)) for i in range(3)]
    return music(parts, 32 * beat, 60)


def city_theme():
    beat = 60 / 120  # 10 bars of 4/4: 20 s
    melody = parse_notes(
        "B4:.5 D5:.5 G5:1 F#5:.5 E5:.5 D5:1 | E5:1 G5:1 E5:.5 D5:.5 C5:1 |"
        "A4:.5 B4:.5 C5:.5 D5:.5 F#5:1 A5:1 | G5:2 D5:1 B4:1 |"
        "B4:.5 E5:.5 G5:1 B5:1 G5:1 | A5:1 G5:.5 E5:.5 C5:1 E5:1 |"
        "D5:1 F#5:1 A5:1 F#5:1 | G5:1.5 F#5:.5 G5:1 D5:1 | E5:1 C5:1 D5:1 F#5:1 | G5:2 R:1 D5:1"
    )
    # Oom-pah: root and fifth on the strong beats, a short chord on the weak ones.
    bars = [
        ("G2", "D3", "G3 B3 D4"),
        ("C3", "G2", "G3 C4 E4"),
        ("D3", "A2", "F#3 A3 D4"),
        ("G2", "D3", "G3 B3 D4"),
        ("E2", "B2", "G3 B3 E4"),
        ("C3", "G2", "G3 C4 E4"),
        ("D3", "A2", "F#3 A3 D4"),
        ("G2", "D3", "G3 B3 D4"),
        ("C3", "D3", "A3 C4 F#4"),
        ("G2", "D3", "G3 B3 D4"),
    ]
    bass = parse_notes(" ".join(f"{a}:1 R:1 {b}:1 R:1" for a, b, _ in bars))
    stabs = [[] for _ in range(3)]
    for _, _, chord in bars:
        for i, tone in enumerate(chord.split()):
            stabs[i] += [(None, 1), (hz(tone), 1)] * 2
    parts = [
        (0.3, track(beat, melody, pluck)),
        (0.1, track(beat, [(f * 2 if f else None, b) for f, b in melody], soft_pluck)),
        (0.22, track(beat, bass, pluck)),
        (0.04, hits(beat / 2, "x.xx" * 20, hat)),
    ] + [(0.08, track(beat, tones, chord_stab)) for tones in stabs]
    return music(parts, 40 * beat, 40)


def fight_theme():
    beat = 60 / 144  # 12 bars of 4/4: 20 s
    step = beat / 2
    roots = ["A2", "A2", "F2", "G2", "A2", "A2", "F2", "E2", "D2", "F2", "G2", "E2"]
    ostinato = []
    for r in roots:
        f = hz(r)
        ostinato += [(f * ratio, 0.5) for ratio in (1, 1, 2, 1, 1.4983, 1, 2, 1.4983)]
    melody = parse_notes(
        "R:16 |"
        "A4:1.5 C5:.5 E5:1 A5:1 | G5:1 E5:1 C5:1 E5:1 | F5:1.5 E5:.5 C5:1 A4:1 | B4:1 G#4:1 E4:1 G#4:1 |"
        "D5:1.5 F5:.5 A5:1 F5:1 | C5:1 F5:1 A5:1 C6:1 | B5:1.5 A5:.5 G5:1 D5:1 | E5:2 G#5:1 B5:1"
    )
    # Eighth-note steps of one bar: kick, snare, hi-hat; every fourth bar ends in a tom fill.
    groove = "x...x.x.", "..x...x.", "xxxxxxxx"
    fill = "x.......", "..x....x", "xx......"
    kicks, snares, hats, toms = "", "", "", ""
    for bar in range(12):
        k, s, h = fill if bar % 4 == 3 else groove
        kicks += k
        snares += s
        hats += h
        toms += "....xxx." if bar % 4 == 3 else "........"
    parts = [
        (0.22, track(beat, ostinato, staccato_saw)),
        (0.2, track(beat, melody, horn)),
        (0.22, hits(step, kicks, kick)),
        (0.16, hits(step, snares, snare)),
        (0.04, hits(step, hats, hat)),
        (0.16, hits(step, toms, tom)),
    ]
    return music(parts, 48 * beat, 25)


def battle_theme():
    """The music under a running battle: a steady march, calmer than the battle start."""
    beat = 60 / 120  # 10 bars of 4/4: 20 s
    step = beat / 2
    roots = ["D2", "D2", "A#1", "C2", "D2", "F2", "C2", "A1", "D2", "D2"]
    ostinato = []
    for r in roots:
        f = hz(r)
        ostinato += [(f * ratio, 0.5) for ratio in (1, 2, 1.4983, 2, 1, 2, 1.4983, 2)]
    melody = parse_notes(
        "R:8 |"
        "D5:2 F5:1 A5:1 | G5:2 F5:1 E5:1 | F5:1.5 E5:.5 D5:1 C5:1 | D5:4 |"
        "A4:1 D5:1 F5:1 A5:1 | C6:2 A5:2 | G5:1 F5:1 E5:1 C5:1 | D5:4"
    )
    kicks = "x...x..." * 10
    snares = "....x..." * 10
    hats = "x.x.x.x." * 10
    parts = [
        (0.24, track(beat, ostinato, staccato_saw)),
        (0.18, track(beat, melody, horn)),
        (0.22, hits(step, kicks, kick)),
        (0.14, hits(step, snares, snare)),
        (0.04, hits(step, hats, hat)),
    ]
    return music(parts, 40 * beat, 30)


# --- effects ---------------------------------------------------------------------------------


def effect(parts, *effects, peak_db=-1):
    return sound(parts, *effects, f"gain -n {peak_db}")


def click(high, low, peak_db):
    return effect(
        [
            (0.7, voice(f"synth 0.06 sine {high}-{low} fade p 0 0.06 0.055")),
            (0.3, voice("synth 0.012 whitenoise highpass 3000 fade 0 0.012 0.01")),
        ],
        peak_db=peak_db,
    )


def jingle(beat, melody, chord, bass, wave):
    """A melody whose last note is held over a chord and a bass note."""
    notes = parse_notes(melody)
    total = sum(b for _, b in notes) * beat
    hold = notes[-1][1] * beat
    lead = track(beat, notes, lambda s, f: f"synth {num(s)} {wave} {num(f)} lowpass 3000 fade h 0.01 {num(s)} {num(s * 0.3)}")
    tones = " ".join(f"triangle {num(hz(n))}" for n in chord.split())
    under = voice(rest(total - hold), f"synth {num(hold)} {tones} remix - fade h 0.02 {num(hold)} {num(hold * 0.6)}")
    low = voice(rest(total - hold), f"synth {num(hold)} sine {num(hz(bass))} fade h 0.02 {num(hold)} {num(hold * 0.6)}")
    sparkle = track(beat, notes, pluck)
    return effect([(0.3, lead), (0.25, sparkle), (0.3, under), (0.15, low)], "reverb 45")


def effects():
    return {
        "music/UI_Click_Down.mp3": click(1600, 800, -3),
        "music/UI_Click_Up.mp3": click(900, 500, -5),
        # A card sliding into its loadout slot: a soft whoosh ending in a click.
        "music/soldcfg.mp3": effect(
            [
                (0.6, voice("synth 0.18 pinknoise bandpass 1800 1.5q fade q 0.05 0.18 0.1")),
                (0.4, voice(rest(0.16), "synth 0.05 sine 1300-900 fade p 0 0.05 0.045")),
            ],
            peak_db=-4,
        ),
        # A refused action: two low buzzing notes, the second lower.
        "music/UI_Error.mp3": effect(
            [
                (0.5, voice("synth 0.12 square 220 lowpass 1500 fade 0 0.12 0.03")),
                (0.5, voice(rest(0.14), "synth 0.18 square 165 lowpass 1500 fade 0 0.18 0.05")),
            ],
            peak_db=-4,
        ),
        # Sword clash: inharmonic metal partials ringing over a bright scrape.
        "music/sold_attack_1.mp3": effect(
            [
                (0.6, voice("synth 0.45 sine 2350 sine 3170 sine 4730 sine 6020 remix - fade p 0 0.45 0.44")),
                (0.4, voice("synth 0.06 whitenoise highpass 2500 fade 0 0.06 0.05")),
            ],
            "reverb 20",
        ),
        # Arrow release: the bowstring twang and the whoosh of the shaft.
        "music/sold_attack_2.mp3": effect(
            [
                (0.55, voice("synth 0.25 pluck 98 lowpass 1200 fade 0 0.25 0.1")),
                (0.45, voice("synth 0.32 pinknoise sinc 1200-5000 fade q 0.04 0.32 0.26")),
            ]
        ),
        # Spell zap: a falling buzzing square with a thinner echo above it.
        "music/sold_attack_3.mp3": effect(
            [
                (0.6, voice("synth 0.32 square 1800-300 tremolo 30 60 fade p 0.005 0.32 0.2")),
                (0.4, voice("synth 0.32 sine 3200-600 fade p 0.005 0.32 0.25")),
            ],
            "echo 0.8 0.7 40 0.3",
        ),
        # Cannon: a sinking boom under rumbling smoke and the crack of the shot.
        "music/sold_attack_4.mp3": effect(
            [
                (0.5, voice("synth 0.6 sine 90-30 fade p 0 0.6 0.55")),
                (0.35, voice("synth 0.5 brownnoise lowpass 400 fade p 0 0.5 0.48")),
                (0.15, voice("synth 0.04 whitenoise lowpass 3000 fade 0 0.04 0.035")),
            ],
            "overdrive 8",
        ),
        "music/sold_dead.mp3": effect(
            [
                (0.65, voice("synth 0.55 sawtooth 380-90 tremolo 12 60 lowpass 1500 fade p 0.01 0.55 0.3")),
                (0.35, voice("synth 0.15 brownnoise lowpass 300 fade p 0 0.15 0.14")),
            ]
        ),
        # Hero skill: a rising sweep, a quick arpeggio and a shimmering chord.
        "music/hero_skill.mp3": effect(
            [
                (0.3, voice("synth 0.6 sine 300-1600 fade h 0.05 0.6 0.2")),
                (0.3, voice(*(pluck(0.08, hz(n)) for n in ("C5", "E5", "G5", "C6")), pluck(0.6, hz("E6")))),
                (
                    0.4,
                    voice(
                        rest(0.3),
                        f"synth 0.9 triangle {num(hz('C5'))} triangle {num(hz('G5'))} triangle {num(hz('E6'))} "
                        "remix - tremolo 9 40 fade h 0.1 0.9 0.5",
                    ),
                ),
            ],
            "chorus 0.7 0.9 55 0.4 0.25 2 -t",
            "reverb 60",
        ),
        "music/wall_hit.mp3": effect(
            [
                (0.45, voice("synth 0.35 sine 70-40 fade p 0 0.35 0.33")),
                (0.35, voice("synth 0.3 brownnoise lowpass 800 fade p 0 0.3 0.28")),
                (0.2, voice("synth 0.12 whitenoise sinc 800-2500 fade p 0 0.12 0.11")),
            ],
            "overdrive 6",
        ),
        "music/win.mp3": jingle(0.13, "C5:1 E5:1 G5:1 C6:2 G5:1 C6:6", "C5 E5 G5 C6", "C3", "square"),
        "music/lose.mp3": jingle(0.38, "G4:1 F#4:1 F4:1 E4:4", "A3 C4 E4", "A2", "sawtooth"),
        "music/deploy.mp3": effect(
            [
                (0.4, voice("synth 0.18 pinknoise highpass 1500 fade q 0.12 0.18 0.06")),
                (0.35, voice("synth 0.15 sine 250-700 fade h 0.02 0.15 0.05")),
                (0.25, voice(rest(0.14), pluck(0.2, hz("G3")))),
            ]
        ),
        "music/coin.mp3": effect(
            [
                (
                    1.0,
                    voice(
                        f"synth 0.07 square {num(hz('B5'))} lowpass 6000",
                        f"synth 0.35 square {num(hz('E6'))} lowpass 6000 fade 0 0.35 0.3",
                    ),
                )
            ],
            peak_db=-3,
        ),
        # Enemies coming: two blasts of a low horn, the second longer.
        "music/warning.mp3": effect(
            [
                (
                    0.6,
                    voice(
                        f"synth 0.7 sawtooth {num(hz('A2'))} sawtooth {num(hz('E3'))} sawtooth {num(hz('A3'))} "
                        "remix - lowpass 1200 tremolo 5 20 fade h 0.12 0.7 0.2",
                        rest(0.15),
                        f"synth 1.1 sawtooth {num(hz('A2'))} sawtooth {num(hz('E3'))} sawtooth {num(hz('A3'))} "
                        "remix - lowpass 1200 tremolo 5 20 fade h 0.12 1.1 0.45",
                    ),
                ),
                (
                    0.4,
                    voice(
                        f"synth 0.7 square {num(hz('A1'))} lowpass 500 fade h 0.12 0.7 0.2",
                        rest(0.15),
                        f"synth 1.1 square {num(hz('A1'))} lowpass 500 fade h 0.12 1.1 0.45",
                    ),
                ),
            ],
            "reverb 40",
        ),
    }


def unit_sounds(effect_sounds):
    """Each soldier picture number n has its strike ("music/<n>-1.mp3") and its fall
    ("music/<n>-2.mp3"): the strike of its arm of service, the same on both sides."""
    strikes = {
        1: "music/sold_attack_1.mp3",  # infantry: blades
        2: "music/sold_attack_2.mp3",  # ranged: bowstrings and throws
        3: "music/sold_attack_1.mp3",  # mounted: blades
        4: "music/sold_attack_3.mp3",  # magic: spells
    }
    sounds = {}
    for family in range(1, 5):
        for kind in range(5):
            n = family * 10 + kind
            # The catapult and the ballista of the mounted-and-siege arm thump.
            strike = "music/sold_attack_4.mp3" if family == 3 and kind >= 3 else strikes[family]
            for number in (n, n + 100):
                sounds[f"music/{number}-1.mp3"] = effect_sounds[strike]
                sounds[f"music/{number}-2.mp3"] = effect_sounds["music/sold_dead.mp3"]
    return sounds


def hoof(step):
    """A hoof on hard ground, in a step of the given length."""
    length = min(step, 0.09)
    return f"synth {num(length)} sine 120-50 fade p 0 {num(length)} {num(length * 0.9)} pad 0 {num(step - length)}"


def skill_sounds(effect_sounds):
    """Each hero skill id of HeroSkill.json has its cast ("music/skill_<id>.mp3"), heard as the skill lands."""
    return {
        # Trampling charge: hooves speeding up under a two-note horn call, then the crash of the impact.
        "music/skill_1.mp3": effect(
            [
                (0.4, voice(*(hoof(step) for step in (0.16, 0.14, 0.12, 0.1, 0.09, 0.08, 0.08, 0.08)))),
                (0.3, voice(horn(0.3, hz("D4")), horn(0.5, hz("A4")))),
                (0.3, voice(rest(0.85), "synth 0.45 brownnoise lowpass 900 fade p 0 0.45 0.4")),
            ],
            "reverb 30",
        ),
        # Arrow volley: a row of bowstrings, then the hiss of the arrows coming down.
        "music/skill_2.mp3": effect(
            [
                (0.4, voice(*(f"synth 0.1 pluck {f} lowpass 1500 fade 0 0.1 0.05" for f in (98, 110, 92, 104, 98)))),
                (0.6, voice(rest(0.3), "synth 0.9 pinknoise sinc 1500-6000 tremolo 14 70 fade q 0.1 0.9 0.5")),
            ],
            "reverb 25",
        ),
        # Light of healing: the rising shimmer and bright chord of a blessing.
        "music/skill_3.mp3": effect_sounds["music/hero_skill.mp3"],
        # War cry: two low horn blasts, the second higher and held, over war drums.
        "music/skill_4.mp3": effect(
            [
                (0.55, voice(horn(0.45, hz("A2")), rest(0.05), horn(0.8, hz("E3")))),
                (0.45, hits(0.25, "x.xx.", tom)),
            ],
            "reverb 40",
        ),
        # Stomp: a deep boom, the earth rumbling and stones falling back.
        "music/skill_5.mp3": effect(
            [
                (0.5, voice("synth 0.9 sine 70-25 fade p 0 0.9 0.85")),
                (0.35, voice("synth 1.0 brownnoise lowpass 300 tremolo 8 50 fade p 0 1.0 0.9")),
                (
                    0.15,
                    voice(
                        rest(0.2),
                        *(
                            f"synth 0.05 whitenoise lowpass 2500 fade 0 0.05 0.04 pad 0 {num(gap)}"
                            for gap in (0.07, 0.12, 0.05)
                        ),
                    ),
                ),
            ],
            "overdrive 6",
            "reverb 20",
        ),
    }


def all_sounds():
    sounds = {
        "music/login.mp3": login_theme(),
        "music/city.mp3": city_theme(),
        "music/fight.mp3": fight_theme(),
        "music/bg.mp3": battle_theme(),
    }
    sounds.update(effects())
    sounds.update(unit_sounds(sounds))
    sounds.update(skill_sounds(sounds))
    return sounds


def audible(path):
    """Rejects a sound that came out silent or stuck to one side (a broken synth line does that)."""
    done = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True, check=True)
    found = dict(re.findall(r"^(Maximum|Minimum|Mean) +amplitude:\s+(\S+)", done.stderr, re.MULTILINE))
    high, low, mean = (float(found[k]) for k in ("Maximum", "Minimum", "Mean"))
    if high - low < 0.2:
        raise ValueError(f"nearly silent: peaks {high:+.3f} and {low:+.3f}")
    if abs(mean) > 0.05:
        raise ValueError(f"off centre (mean {mean:+.3f}): a synth line made a constant level")


def build(ctx):
    for rel, command in all_sounds().items():
        ctx.run_tool(rel, command, check=audible)
