"""Soldier and hero armatures: skeletons and their movements.

Angles in the pose helpers are world directions in clockwise degrees from straight
up (0 up, 90 back, 180 down, 270 forward): an arm angle says where the arm points
from the shoulder, a weapon angle where the weapon points from the hand. The helpers
turn them into bone rotations relative to the rest pose.
"""

from . import parts as P
from .kit import Rig

# Soldier types: tens digit = arm of service, units digit = the type within it.
#   1x infantry   10 swordsman, 11 spearman, 12 shield bearer, 13 axeman, 14 halberdier
#   2x ranged     20 archer, 21 crossbowman, 22 javelin thrower, 23 slinger, 24 bomb thrower
#   3x mounted    30 light cavalry, 31 lancer, 32 horse archer, 33 catapult, 34 ballista
#   4x magic      40 fire mage, 41 healer, 42 war drummer, 43 shaman, 44 warlock
SOLDIERS = {
    10: dict(kind="foot", torso="tunic", hat="helmet", weapon="sword", attack="slash", walk="march", death="back",
             arm=205, wpn=320),
    11: dict(kind="foot", torso="tunic", hat="kettle", weapon="spear", attack="thrust", walk="march", death="back",
             arm=212, wpn=330),
    12: dict(kind="foot", torso="armour", hat="greathelm", weapon="shield", offhand="sword", attack="bash",
             walk="heavy", death="back", arm=222, wpn=0),
    13: dict(kind="foot", torso="tunic", hat="horned", weapon="axe", attack="chop", walk="march", death="back",
             arm=200, wpn=345, head="stern", sleeve="#6b4a2e"),
    14: dict(kind="foot", torso="armour", hat="crest", weapon="halberd", attack="sweep", walk="heavy", death="back",
             arm=205, wpn=350),
    20: dict(kind="foot", torso="leather", hat="hood", weapon="bow", item="arrow", back="quiver", attack="bow",
             walk="light", death="forward", arm=228, wpn=0),
    21: dict(kind="foot", torso="tunic", hat="cap", weapon="crossbow", item="bolt", attack="crossbow", walk="light",
             death="forward", arm=245, wpn=0, pants="#5b4a3a"),
    22: dict(kind="foot", torso="tunic", hat="headband", weapon="javelin", back="javelins", attack="throw",
             walk="light", death="forward", arm=200, wpn=330),
    23: dict(kind="foot", torso="leather", hat="hair", weapon="sling", attack="sling", walk="light", death="forward",
             arm=190, wpn=0),
    24: dict(kind="foot", torso="leather", hat="goggles", weapon="bomb", back="bombbag", attack="bomb", walk="light",
             death="forward", arm=205, wpn=0),
    30: dict(kind="horse", torso="tunic", hat="helmet", weapon="sword", attack="slash", arm=215, wpn=320),
    31: dict(kind="horse", torso="armour", hat="greathelm", weapon="lance", attack="lance", armoured=True, arm=240,
             wpn=272),
    32: dict(kind="horse", torso="leather", hat="hood", weapon="bow", item="arrow", attack="bow", arm=240, wpn=0,
             color="#c9b28a"),
    33: dict(kind="catapult"),
    34: dict(kind="ballista"),
    40: dict(kind="foot", torso="robe", hat="wizard", weapon="firestaff", item="orb_fire", attack="cast",
             walk="float", death="crumple", arm=215, wpn=350),
    41: dict(kind="foot", torso="robe_white", hat="hood_white", weapon="leafstaff", item="orb_holy", attack="heal",
             walk="float", death="crumple", arm=210, wpn=355),
    42: dict(kind="foot", torso="tunic", hat="feathers", weapon="drumstick", offhand="drumstick", front="drum",
             attack="drum", walk="march", death="back", arm=230, wpn=300),
    43: dict(kind="foot", torso="robe_brown", hat="mask", weapon="totem", attack="totem", walk="float",
             death="crumple", arm=212, wpn=355),
    44: dict(kind="foot", torso="robe_dark", hat="deephood", weapon=None, item="orb_dark", attack="darkcast",
             walk="float", death="crumple", arm=245, wpn=0),
}

HEROES = {
    1: dict(kind="horse", torso="gold", hat="warhelm", head="stern", weapon="glaive", attack="sweep", cape=True,
            arm=205, wpn=345, size=(230, 170), scale=1.35, skill="charge", color="#f1efe8"),
    2: dict(kind="foot", torso="leather", hat="crown", weapon="longbow", item="arrow", back="quiver", cape=True,
            attack="bow", walk="light", death="forward", arm=228, wpn=0, size=(160, 160), scale=1.4, skill="volley"),
    3: dict(kind="foot", torso="robe", hat="wizard", head="beard", weapon="sagestaff", item="orb_gold", attack="cast",
            walk="float", death="crumple", arm=215, wpn=355, size=(130, 160), scale=1.4, skill="nova"),
    4: dict(kind="foot", torso="gold", hat="warhelm", head="stern", weapon="hammer", cape=True, attack="chop",
            walk="heavy", death="back", arm=200, wpn=345, size=(140, 165), scale=1.5, skill="slam"),
    5: dict(kind="elephant", size=(290, 190), skill="stomp"),
}


class Poser:
    """Keys arm and weapon bones by world direction (see the module note)."""

    def __init__(self, rig, arm_bone, weapon_bone, arm_rest, weapon_rest):
        self.rig = rig
        self.arm_bone = arm_bone
        self.weapon_bone = weapon_bone
        self.arm_rest = arm_rest - 180  # bone rotation of the arm at rest
        self.weapon_rest = weapon_rest - arm_rest + 180
        self.last = {}  # movement -> weapon rotation of its latest key

    def rest_rotations(self):
        return self.arm_rest, self.weapon_rest

    def key(self, m, frame, arm, wpn=None, ease=None, spin=False, **extra):
        """Arm angles are taken as written (say 380 rather than 20 for over the top); the
        weapon turns in the hand the short way from its previous key unless spin is set."""
        a = arm - 180
        m.key(self.arm_bone, frame, rotation=a - self.arm_rest, ease=ease, **extra)
        if wpn is not None and self.weapon_bone and self.rig.has(self.weapon_bone):
            delta = (wpn - a) - self.weapon_rest
            if not spin:
                last = self.last.get(id(m), 0.0)
                delta = last + ((delta - last + 180) % 360 - 180)
            self.last[id(m)] = delta
            m.key(self.weapon_bone, frame, rotation=delta, ease=ease)


def norm(angle):
    return angle % 360


# ---------------------------------------------------------------- foot soldiers


def build_foot(ps, name, team, traits, size=(100, 100), scale=1.0):
    rig = Rig(name, size, [0.5, 0], unit=scale)
    s = scale
    rig.bone("shadow", "", -10, P.shadow(ps, 22, s))
    rig.bone("root")
    rig.bone("hip", "root", 0, None, 0, 33)
    pants = traits.get("pants")
    rig.bone("leg_b", "hip", 1, P.leg(ps, team, True, s, pants), 3, 0)
    if traits.get("cape"):
        rig.bone("cape", "hip", 1, P.weapon(ps, "cape", team, s), 4, 28, rotation=8)
    rig.bone("leg_f", "hip", 3, P.leg(ps, team, False, s, pants), -3, 0)
    rig.bone("torso", "hip", 4, P.torso(ps, team, traits["torso"], s), 0, 0, rotation=3)
    robe = {"robe": P.TEAMS[team][0], "robe_white": "#f3f1ea", "robe_brown": "#8c6a45",
            "robe_dark": "#4a3560"}.get(traits["torso"])
    if traits.get("back"):
        rig.bone("back", "torso", 2, P.weapon(ps, traits["back"], team, s), 8, 16, rotation=-18)
    arm_b_rest = 170 if not traits.get("offhand") else 195
    rig.bone("arm_b", "torso", 2, P.arm(ps, team, True, robe, s, traits.get("sleeve")), 4, 25, rotation=arm_b_rest - 180)
    if traits.get("offhand"):
        rig.bone("offhand", "arm_b", 1, P.weapon(ps, traits["offhand"], team, s), 0, -21, rotation=330 - arm_b_rest + 180)
    rig.bone("head", "torso", 6, P.head(ps, traits.get("head", "plain"), s), -1, 28)
    rig.bone("hat", "head", 7, P.headgear(ps, traits["hat"], team, s))
    if traits.get("front"):
        rig.bone("front", "torso", 8, P.weapon(ps, traits["front"], team, s), -10, 8)
    poser = Poser(rig, "arm_f", "weapon", traits["arm"], traits["wpn"])
    arm_rest, weapon_rest = poser.rest_rotations()
    rig.bone("arm_f", "torso", 9, P.arm(ps, team, False, robe, s, traits.get("sleeve")), -3, 25, rotation=arm_rest)
    weapon = traits.get("weapon")
    if weapon:
        z = 10 if weapon == "shield" else 8
        rig.bone("weapon", "arm_f", z, P.weapon(ps, weapon, team, s), 0, -21, rotation=weapon_rest)
    item = traits.get("item")
    if item:
        if item.startswith("orb_"):
            parent = "weapon" if weapon else "arm_f"
            top = {"firestaff": 50, "leafstaff": 56, "sagestaff": 61}.get(weapon, 0)
            y = top if weapon else -27
            rig.bone("item", parent, 9, P.orb(ps, item[4:], s), 0, y, scaleX=0.8, scaleY=0.8)
        else:
            x = {"bow": 2, "longbow": 3, "crossbow": -4}[weapon]
            rig.bone("item", "weapon", 9, P.weapon(ps, item, team, s), x, 0 if weapon != "crossbow" else 2)
    foot_idle(rig)
    foot_walk(rig, traits["walk"])
    foot_attack(rig, poser, traits, "gongji", team, ps, s)
    foot_death(rig, traits["death"])
    return rig, poser


def foot_idle(rig, duration=24):
    m = rig.movement("daiji", duration, True, blend=4)
    m.keys("torso", [0, 12, 24], scaleY=[1, 1.03, 1])
    m.keys("head", [0, 12, 24], y=[0, -0.8, 0], rotation=[0, -2, 0])
    m.keys("arm_f", [0, 12, 24], rotation=[0, 3, 0])
    m.keys("arm_b", [0, 12, 24], rotation=[0, -3, 0])
    m.keys("hip", [0, 12, 24], y=[0, -0.6, 0])
    if rig.has("item") and not rig.has("weapon"):
        m.keys("item", [0, 12, 24], y=[0, 3, 0])
    return m


WALKS = {
    # duration, leg swing, hip bob, arm swing, lean
    "march": (16, 26, 2.0, 18, 5),
    "heavy": (20, 18, 1.2, 8, 3),
    "light": (14, 30, 2.4, 22, 7),
    "float": (24, 10, 3.0, 8, 2),
}


def foot_walk(rig, style):
    d, leg, bob, swing, lean = WALKS[style]
    m = rig.movement("move", d, True, blend=3)
    h = d // 2
    q = d // 4
    m.keys("leg_f", [0, h, d], rotation=[leg, -leg, leg])
    m.keys("leg_b", [0, h, d], rotation=[-leg, leg, -leg])
    m.keys("hip", [0, q, h, h + q, d], y=[0, bob, 0, bob, 0])
    m.keys("torso", [0, q, h, h + q, d], rotation=[lean, lean + 1.5, lean, lean + 1.5, lean])
    m.keys("arm_b", [0, h, d], rotation=[swing, -swing, swing])
    m.keys("arm_f", [0, h, d], rotation=[-swing * 0.35, swing * 0.35, -swing * 0.35])
    m.keys("head", [0, h, d], rotation=[-2, 2, -2])
    if rig.has("cape"):
        m.keys("cape", [0, h, d], rotation=[6, 14, 6])
    if style == "float" and rig.has("item") and not rig.has("weapon"):
        m.keys("item", [0, h, d], y=[0, 4, 0])
    return m


def foot_attack(rig, poser, traits, name, team, ps, s):
    style = traits["attack"]
    A, W = traits["arm"], traits["wpn"]
    item_part = None
    if traits.get("item") and not traits["item"].startswith("orb_"):
        item_part = P.weapon(ps, traits["item"], team, s)
    weapon_part = P.weapon(ps, traits["weapon"], team, s) if traits.get("weapon") else None
    if style == "slash":
        m = rig.movement(name, 16, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 5, 380, 100, ease="out")
        poser.key(m, 8, 238, 262, ease="in")
        poser.key(m, 11, 226, 250)
        poser.key(m, 16, A, W)
        m.keys("torso", [0, 5, 8, 16], rotation=[0, -10, 14, 0])
        m.keys("hip", [0, 8, 16], x=[0, -5, 0])
        hurt = 8
    elif style == "thrust":
        m = rig.movement(name, 14, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 4, 232, 272, x=7)
        poser.key(m, 7, 258, 270, ease="in", x=-12)
        poser.key(m, 10, 248, 272, x=-4)
        poser.key(m, 14, A, W, x=0)
        m.keys("torso", [0, 4, 7, 14], rotation=[0, -4, 10, 0])
        m.keys("hip", [0, 7, 14], x=[0, -6, 0])
        hurt = 7
    elif style == "bash":
        m = rig.movement(name, 16, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 4, 205, 350, x=5)
        poser.key(m, 8, 245, 10, ease="in", x=-11)
        poser.key(m, 12, 232, 5, x=-4)
        poser.key(m, 16, A, W, x=0)
        m.keys("torso", [0, 4, 8, 16], rotation=[0, -6, 12, 0])
        m.keys("hip", [0, 8, 16], x=[0, -8, 0])
        m.keys("offhand", [0, 8, 16], rotation=[0, -20, 0])
        hurt = 8
    elif style == "chop":
        m = rig.movement(name, 18, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 6, 385, 110, ease="out")
        poser.key(m, 10, 228, 272, ease="in")
        poser.key(m, 13, 222, 262)
        poser.key(m, 18, A, W)
        m.keys("torso", [0, 6, 10, 18], rotation=[0, -14, 18, 0])
        m.keys("hip", [0, 6, 10, 18], x=[0, 2, -5, 0], y=[0, 2, -2, 0])
        hurt = 10
    elif style == "sweep":
        m = rig.movement(name, 18, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 5, 120, 70, ease="out")
        poser.key(m, 9, 250, 262, ease="in")
        poser.key(m, 13, 275, 235)
        poser.key(m, 18, A, W)
        m.keys("torso", [0, 5, 9, 18], rotation=[0, -8, 12, 0])
        m.keys("hip", [0, 9, 18], x=[0, -6, 0])
        hurt = 9
    elif style == "bow":
        m = rig.movement(name, 20, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 5, 266, 0, ease="out")
        poser.key(m, 11, 266, 0)
        poser.key(m, 12, 262, 0)
        poser.key(m, 14, 270, 0)
        poser.key(m, 20, A, W)
        m.keys("arm_b", [0, 5, 11, 12, 20], rotation=[0, 70, 80, 60, 0], x=[0, -2, 3, 0, 0])
        m.key("item", 0, display=item_part)
        m.key("item", 12, display="")
        m.key("item", 19, display=item_part)
        m.keys("torso", [0, 5, 12, 14, 20], rotation=[0, -3, -3, -6, 0])
        hurt = 12
    elif style == "crossbow":
        m = rig.movement(name, 16, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 4, 262, 0, ease="out")
        poser.key(m, 8, 256, 350, x=5)
        poser.key(m, 11, 262, 0, x=0)
        poser.key(m, 16, A, W)
        m.key("item", 0, display=item_part)
        m.key("item", 8, display="")
        m.key("item", 13, display=item_part)
        m.keys("torso", [0, 8, 11, 16], rotation=[0, -6, 0, 0])
        hurt = 8
    elif style in ("throw", "bomb"):
        m = rig.movement(name, 16, False, blend=2)
        up = 290 if style == "throw" else 20
        fwd = 275 if style == "throw" else 300
        poser.key(m, 0, A, W)
        poser.key(m, 5, 390, up, ease="out")
        poser.key(m, 9, 252, fwd, ease="in")
        poser.key(m, 12, 235, fwd)
        poser.key(m, 16, A, W)
        m.key("weapon", 0, display=weapon_part)
        m.key("weapon", 9, display="")
        m.key("weapon", 15, display=weapon_part)
        m.keys("torso", [0, 5, 9, 16], rotation=[0, -12, 14, 0])
        m.keys("hip", [0, 9, 16], x=[0, -5, 0])
        m.keys("arm_b", [0, 5, 9, 16], rotation=[0, 40, -30, 0])
        hurt = 9
    elif style == "sling":
        m = rig.movement(name, 20, False, blend=2)
        loaded = weapon_part
        empty = P.weapon(ps, "sling_empty", team, s)
        poser.key(m, 0, A, W)
        poser.key(m, 2, 370, 0, spin=True)
        poser.key(m, 7, 370, 360, spin=True)
        poser.key(m, 12, 370, 720, spin=True)
        poser.key(m, 13, 255, 720 + 200, ease="in", spin=True)
        poser.key(m, 16, 235, 720 + 180, spin=True)
        poser.key(m, 20, A, 720 + W, spin=True)
        m.key("weapon", 0, display=loaded)
        m.key("weapon", 13, display=empty)
        m.key("weapon", 18, display=loaded)
        m.keys("torso", [0, 12, 13, 20], rotation=[0, -8, 12, 0])
        hurt = 13
    elif style in ("cast", "darkcast"):
        m = rig.movement(name, 20, False, blend=2)
        poser.key(m, 0, A, W)
        if style == "cast":
            poser.key(m, 6, 300, 330, ease="out")
            poser.key(m, 12, 262, 300, ease="in")
        else:
            poser.key(m, 6, 200, 0, ease="out")
            poser.key(m, 12, 268, 0, ease="in")
            m.keys("arm_b", [0, 6, 12, 20], rotation=[0, 60, 95, 0])
        poser.key(m, 16, 250, W)
        poser.key(m, 20, A, W)
        m.keys("item", [0, 6, 11, 12, 15, 20], scaleX=[1, 1.3, 1.9, 0.6, 0.9, 1], scaleY=[1, 1.3, 1.9, 0.6, 0.9, 1])
        m.keys("torso", [0, 6, 12, 20], rotation=[0, -8, 10, 0])
        hurt = 12
    elif style == "heal":
        m = rig.movement(name, 20, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 7, 330, 0, ease="out")
        poser.key(m, 13, 320, 355)
        poser.key(m, 20, A, W)
        m.keys("item", [0, 7, 11, 16, 20], scaleX=[1, 1.2, 2.4, 1.2, 1], scaleY=[1, 1.2, 2.4, 1.2, 1],
               opacity=[255, 255, 200, 255, 255])
        m.keys("torso", [0, 7, 20], rotation=[0, -6, 0])
        hurt = 11
    elif style == "drum":
        m = rig.movement(name, 16, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 4, 170, 200, ease="out")
        poser.key(m, 8, 250, 300, ease="in")
        poser.key(m, 12, 200, 240)
        poser.key(m, 16, A, W)
        m.keys("arm_b", [0, 4, 8, 12, 16], rotation=[0, 30, -40, 30, 0])
        m.keys("front", [0, 8, 10, 16], scaleX=[1, 1.15, 1, 1], scaleY=[1, 1.15, 1, 1])
        hurt = 8
    elif style == "totem":
        m = rig.movement(name, 18, False, blend=2)
        poser.key(m, 0, A, W)
        poser.key(m, 6, 340, 0, ease="out")
        poser.key(m, 10, 242, 290, ease="in")
        poser.key(m, 13, 236, 300)
        poser.key(m, 18, A, W)
        m.keys("torso", [0, 6, 10, 18], rotation=[0, -10, 16, 0])
        m.keys("hip", [0, 6, 10, 18], y=[0, 3, -3, 0])
        hurt = 10
    else:
        raise ValueError(style)
    m.event(hurt, "hurt", "weapon" if rig.has("weapon") else "arm_f")
    return m


def foot_death(rig, style):
    m = rig.movement("dead", 22, False, blend=2)
    if style == "back":
        m.keys("root", [0, 4, 11, 14, 17, 22], rotation=[0, -6, 94, 84, 90, 90], x=[0, -2, 8, 8, 8, 8])
        m.key("root", 4, rotation=-6, x=-2, ease="in")
        m.keys("arm_f", [0, 6, 14, 22], rotation=[0, -60, 30, 25])
        m.keys("arm_b", [0, 6, 14, 22], rotation=[0, 50, -20, -10])
        m.keys("head", [0, 11, 22], rotation=[0, -18, -10])
        m.keys("leg_f", [0, 8, 22], rotation=[0, 20, 10])
        m.keys("shadow", [0, 11, 22], scaleX=[1, 1.5, 1.5], x=[0, 18, 18])
    elif style == "forward":
        m.keys("root", [0, 5, 12, 15, 18, 22], rotation=[0, 8, -92, -84, -90, -90], x=[0, 2, -6, -6, -6, -6])
        m.key("root", 5, rotation=8, x=2, ease="in")
        m.keys("arm_f", [0, 6, 12, 22], rotation=[0, 40, 80, 70])
        m.keys("arm_b", [0, 6, 12, 22], rotation=[0, -40, 60, 50])
        m.keys("head", [0, 6, 22], rotation=[0, 20, 10])
        m.keys("leg_b", [0, 8, 22], rotation=[0, -25, -15])
        m.keys("shadow", [0, 12, 22], scaleX=[1, 1.5, 1.5], x=[0, -18, -18])
    else:  # crumple into a heap and fade
        m.keys("root", [0, 6, 14, 22], scaleY=[1, 1.08, 0.35, 0.3], scaleX=[1, 0.95, 1.25, 1.3],
               opacity=[255, 255, 200, 0])
        m.keys("torso", [0, 6, 14], rotation=[0, -10, 25])
        m.keys("arm_f", [0, 6, 14], rotation=[0, -70, 40])
        m.keys("arm_b", [0, 6, 14], rotation=[0, 60, -20])
        if rig.has("item"):
            m.keys("item", [0, 6, 12], opacity=[255, 255, 0], scaleX=[1, 2, 2.5], scaleY=[1, 2, 2.5])
        m.keys("shadow", [0, 22], opacity=[255, 0])
    return m


# ---------------------------------------------------------------- riders


def build_horse(ps, name, team, traits, size=(140, 110), scale=1.0):
    rig = Rig(name, size, [0.5, 0], unit=scale)
    s = scale
    armoured = traits.get("armoured", False)
    color = traits.get("color", P.HORSE)
    rig.bone("shadow", "", -10, P.shadow(ps, 44, s))
    rig.bone("root")
    rig.bone("body", "root", 4, P.horse_body(ps, team, armoured, s, color), 4, 39)
    rig.bone("leg_fb", "body", 1, P.horse_leg(ps, True, s, color), -22, -8)
    rig.bone("leg_bb", "body", 1, P.horse_leg(ps, True, s, color), 24, -8)
    rig.bone("tail", "body", 2, P.horse_tail(ps, s), 32, -4, rotation=10)
    rig.bone("leg_ff", "body", 6, P.horse_leg(ps, False, s, color), -26, -8)
    rig.bone("leg_bf", "body", 6, P.horse_leg(ps, False, s, color), 20, -8)
    rig.bone("neck", "body", 5, P.horse_neck(ps, armoured, team, s, color), -24, 4)
    rig.bone("rider", "body", 0, None, 0, 13)
    if traits.get("cape"):
        rig.bone("cape", "rider", 3, P.weapon(ps, "cape", team, s), 5, 28, rotation=30)
    rig.bone("torso", "rider", 8, P.torso(ps, team, traits["torso"], s), 0, 0, rotation=-2)
    rig.bone("r_leg", "rider", 9, P.leg(ps, team, False, s), -2, 0, rotation=45)
    rig.bone("arm_b", "torso", 7, P.arm(ps, team, True, None, s), 4, 25, rotation=-20)
    rig.bone("head", "torso", 10, P.head(ps, traits.get("head", "plain"), s), -1, 28)
    rig.bone("hat", "head", 11, P.headgear(ps, traits["hat"], team, s))
    poser = Poser(rig, "arm_f", "weapon", traits["arm"], traits["wpn"])
    arm_rest, weapon_rest = poser.rest_rotations()
    rig.bone("arm_f", "torso", 13, P.arm(ps, team, False, None, s), -3, 25, rotation=arm_rest)
    rig.bone("weapon", "arm_f", 12, P.weapon(ps, traits["weapon"], team, s), 0, -21, rotation=weapon_rest)
    if traits.get("item"):
        rig.bone("item", "weapon", 12, P.weapon(ps, traits["item"], team, s), 2 if traits["weapon"] == "bow" else 3, 0)

    m = rig.movement("daiji", 30, True, blend=4)
    m.keys("neck", [0, 15, 30], rotation=[0, 6, 0])
    m.keys("tail", [0, 15, 30], rotation=[0, 12, 0])
    m.keys("body", [0, 15, 30], y=[0, 0.8, 0])
    m.keys("torso", [0, 15, 30], scaleY=[1, 1.03, 1])
    m.keys("leg_ff", [0, 15, 30], rotation=[0, -4, 0])

    m = rig.movement("move", 12, True, blend=3)
    m.keys("leg_ff", [0, 3, 6, 9, 12], rotation=[35, 10, -30, 0, 35])
    m.keys("leg_fb", [0, 3, 6, 9, 12], rotation=[20, -10, -25, 15, 20])
    m.keys("leg_bf", [0, 3, 6, 9, 12], rotation=[-30, 0, 30, 10, -30])
    m.keys("leg_bb", [0, 3, 6, 9, 12], rotation=[-15, 15, 25, -10, -15])
    m.keys("body", [0, 3, 6, 9, 12], y=[0, 4, 0, 4, 0], rotation=[0, -3, 0, 3, 0])
    m.keys("neck", [0, 6, 12], rotation=[-6, 8, -6])
    m.keys("tail", [0, 6, 12], rotation=[25, 5, 25])
    m.keys("rider", [0, 3, 6, 9, 12], y=[0, -2, 0, -2, 0])
    m.keys("arm_b", [0, 6, 12], rotation=[-8, 8, -8])
    if rig.has("cape"):
        m.keys("cape", [0, 6, 12], rotation=[20, 35, 20])

    style = traits["attack"]
    if style == "lance":
        m = rig.movement("gongji", 18, False, blend=2)
        poser.key(m, 0, traits["arm"], traits["wpn"])
        poser.key(m, 6, 230, 268, x=10, ease="out")
        poser.key(m, 10, 262, 272, x=-14, ease="in")
        poser.key(m, 14, 250, 270, x=-4)
        poser.key(m, 18, traits["arm"], traits["wpn"], x=0)
        m.keys("body", [0, 6, 10, 14, 18], rotation=[0, -6, 4, 0, 0], x=[0, 4, -8, -3, 0])
        m.keys("leg_ff", [0, 6, 10, 18], rotation=[0, 40, -10, 0])
        m.keys("neck", [0, 6, 10, 18], rotation=[0, -10, 6, 0])
        hurt = 10
    elif style == "bow":
        m = rig.movement("gongji", 20, False, blend=2)
        item = P.weapon(ps, traits["item"], team, s)
        poser.key(m, 0, traits["arm"], traits["wpn"])
        poser.key(m, 5, 268, 0, ease="out")
        poser.key(m, 11, 268, 0)
        poser.key(m, 13, 272, 0)
        poser.key(m, 20, traits["arm"], traits["wpn"])
        m.keys("arm_b", [0, 5, 11, 12, 20], rotation=[0, 80, 90, 60, 0])
        m.key("item", 0, display=item)
        m.key("item", 12, display="")
        m.key("item", 19, display=item)
        m.keys("neck", [0, 10, 20], rotation=[0, 4, 0])
        hurt = 12
    else:  # slash and sweep from the saddle
        m = rig.movement("gongji", 16, False, blend=2)
        poser.key(m, 0, traits["arm"], traits["wpn"])
        poser.key(m, 5, 390, 110, ease="out")
        poser.key(m, 8, 240, 262, ease="in")
        poser.key(m, 11, 228, 250)
        poser.key(m, 16, traits["arm"], traits["wpn"])
        m.keys("torso", [0, 5, 8, 16], rotation=[0, -12, 14, 0])
        m.keys("neck", [0, 8, 16], rotation=[0, -8, 0])
        m.keys("body", [0, 8, 16], x=[0, -4, 0])
        hurt = 8
    m.event(hurt, "hurt", "weapon")

    m = rig.movement("dead", 24, False, blend=2)
    m.keys("body", [0, 6, 14, 24], y=[0, 2, -16, -16], rotation=[0, -8, 6, 6])
    m.key("body", 6, y=2, rotation=-8, ease="in")
    for bone, sign in (("leg_ff", 1), ("leg_fb", 1), ("leg_bf", -1), ("leg_bb", -1)):
        m.keys(bone, [0, 6, 14, 24], rotation=[0, 10 * sign, 80 * sign, 80 * sign])
    m.keys("neck", [0, 6, 14, 24], rotation=[0, -14, 40, 45])
    m.keys("rider", [0, 6, 14, 18, 24], rotation=[0, -10, 80, 75, 80], x=[0, 0, 26, 28, 28], y=[0, 4, -18, -20, -20])
    m.key("rider", 6, rotation=-10, x=0, y=4, ease="in")
    m.keys("arm_f", [0, 8, 24], rotation=[0, -80, -30])
    m.keys("tail", [0, 14, 24], rotation=[10, 40, 35])
    return rig, poser


# ---------------------------------------------------------------- siege engines


def build_siege(ps, name, team, kind):
    rig = Rig(name, (130, 100), [0.5, 0])
    rig.bone("shadow", "", -10, P.shadow(ps, 46))
    rig.bone("root")
    stone = P.machine(ps, "stone", team)
    if kind == "catapult":
        rig.bone("frame", "root", 2, P.machine(ps, "catapult_frame", team), 0, 14)
        rig.bone("arm", "frame", 1, P.machine(ps, "catapult_arm", team), 0, 44, rotation=38)
        rig.bone("stone", "arm", 1, stone, 0, 58)
    else:
        rig.bone("frame", "root", 2, P.machine(ps, "ballista_frame", team), 0, 14)
        rig.bone("bow", "frame", 3, P.machine(ps, "ballista_bow", team), 2, 28)
        rig.bone("bolt", "bow", 4, P.machine(ps, "ballista_bolt", team), 6, 1)
    rig.bone("wheel_b", "root", 4, P.wheel(ps, 12), 30, 12)
    rig.bone("wheel_f", "root", 4, P.wheel(ps, 12), -30, 12)

    m = rig.movement("daiji", 24, True, blend=4)
    if kind == "catapult":
        m.keys("arm", [0, 12, 24], rotation=[0, 3, 0])
    else:
        m.keys("bow", [0, 12, 24], rotation=[0, -2, 0])
    m.keys("frame", [0, 12, 24], y=[0, 0.6, 0])

    m = rig.movement("move", 24, True, blend=3)
    for wheel in ("wheel_b", "wheel_f"):
        m.keys(wheel, [0, 24], rotation=[0, -360])
    m.keys("frame", [0, 6, 12, 18, 24], y=[0, 1.5, 0, 1.5, 0], rotation=[0, -1, 0, 1, 0])
    if kind == "catapult":
        m.keys("arm", [0, 12, 24], rotation=[0, 5, 0])

    if kind == "catapult":
        m = rig.movement("gongji", 24, False, blend=2)
        m.keys("arm", [0, 8, 14, 17, 23, 24], rotation=[0, 25, -100, -86, -10, 0])
        m.key("arm", 0, rotation=0, ease="out")
        m.key("arm", 8, rotation=25, ease="in")
        m.key("stone", 0, display=stone)
        m.key("stone", 14, display="")
        m.key("stone", 23, display=stone)
        m.keys("frame", [0, 14, 17, 24], rotation=[0, -3, 1, 0])
        m.keys("wheel_f", [0, 14, 24], rotation=[0, -20, 0])
        hurt, bone = 14, "arm"
    else:
        bolt = P.machine(ps, "ballista_bolt", team)
        m = rig.movement("gongji", 18, False, blend=2)
        m.keys("bow", [0, 5, 8, 10, 18], x=[0, 2, 8, 6, 0], rotation=[0, -4, 2, 0, 0])
        m.keys("bolt", [0, 5, 8], x=[0, 4, -20])
        m.key("bolt", 0, display=bolt)
        m.key("bolt", 8, display="")
        m.key("bolt", 15, display=bolt, x=0)
        m.keys("frame", [0, 8, 12, 18], x=[0, 3, 0, 0])
        hurt, bone = 8, "bow"
    m.event(hurt, "hurt", bone)

    m = rig.movement("dead", 24, False, blend=2)
    m.keys("frame", [0, 8, 16, 24], rotation=[0, -6, 14, 14], y=[0, 3, -8, -8])
    m.key("frame", 8, rotation=-6, y=3, ease="in")
    m.keys("wheel_f", [0, 24], x=[0, -34], rotation=[0, -300], opacity=[255, 0])
    m.keys("wheel_b", [0, 16, 24], x=[0, 8, 10], y=[0, -4, -4], rotation=[0, 40, 45])
    if kind == "catapult":
        m.keys("arm", [0, 10, 18, 24], rotation=[0, -30, 70, 80])
    else:
        m.keys("bow", [0, 10, 18, 24], rotation=[0, -20, 35, 40], y=[0, 4, -10, -10])
    m.keys("root", [0, 16, 24], opacity=[255, 255, 150])
    return rig


# ---------------------------------------------------------------- heroes


def hero_skill(rig, poser, traits, ps):
    """The hero's special move: a big wind-up, a gold burst and a "hurt" at its peak."""
    m = rig.movement("skill", 30, False, blend=3)
    rig_has_aura = rig.has("aura")
    A, W = traits.get("arm", 210), traits.get("wpn", 0)
    skill = traits["skill"]
    if skill in ("charge", "slam"):
        poser.key(m, 0, A, W)
        poser.key(m, 10, 370, 100, ease="out")
        poser.key(m, 18, 240, 265, ease="in")
        poser.key(m, 22, 230, 255)
        poser.key(m, 30, A, W)
        if skill == "slam":
            m.keys("root", [0, 6, 12, 18, 22, 30], y=[0, -4, 28, 0, 0, 0])
            m.key("root", 12, y=28, ease="in")
            m.keys("torso", [0, 10, 18, 30], rotation=[0, -14, 20, 0])
        else:
            m.keys("body", [0, 10, 18, 24, 30], rotation=[0, -14, 6, 0, 0], x=[0, 6, -10, -4, 0])
            m.keys("leg_ff", [0, 10, 18, 30], rotation=[0, 60, -20, 0])
            m.keys("neck", [0, 10, 18, 30], rotation=[0, -20, 10, 0])
    elif skill == "volley":
        poser.key(m, 0, A, W)
        poser.key(m, 8, 300, 30, ease="out")
        poser.key(m, 17, 300, 30)
        poser.key(m, 18, 296, 30)
        poser.key(m, 30, A, W)
        m.keys("arm_b", [0, 8, 17, 18, 30], rotation=[0, 110, 125, 90, 0])
        item = P.weapon(ps, traits["item"], "blue", traits["scale"])
        m.key("item", 0, display=item)
        m.key("item", 18, display="")
        m.key("item", 28, display=item)
        m.keys("torso", [0, 8, 18, 30], rotation=[0, -10, -12, 0])
    elif skill == "nova":
        poser.key(m, 0, A, W)
        poser.key(m, 10, 350, 0, ease="out")
        poser.key(m, 18, 345, 0)
        poser.key(m, 30, A, W)
        m.keys("arm_b", [0, 10, 18, 30], rotation=[0, 150, 150, 0])
        m.keys("item", [0, 10, 17, 18, 24, 30], scaleX=[1, 1.6, 2.6, 1, 1, 1], scaleY=[1, 1.6, 2.6, 1, 1, 1])
        m.keys("root", [0, 10, 18, 30], y=[0, 6, 6, 0])
    else:  # stomp
        m.keys("body", [0, 10, 18, 22, 30], rotation=[0, -16, 3, 0, 0], x=[0, 8, -6, -2, 0])
        m.key("body", 10, rotation=-16, x=8, ease="in")
        m.keys("head", [0, 10, 18, 30], rotation=[0, -25, 15, 0])
        m.keys("leg_ff", [0, 10, 18, 30], rotation=[0, 50, -5, 0])
        m.keys("leg_fb", [0, 10, 18, 30], rotation=[0, 40, 0, 0])
        m.keys("rider_arm", [0, 10, 18, 30], rotation=[0, 150, 60, 0])
    if rig_has_aura:
        m.keys("aura", [0, 14, 18, 26, 30], scaleX=[0.2, 0.4, 3.5, 5, 5], scaleY=[0.2, 0.4, 3.5, 5, 5],
               opacity=[0, 200, 255, 0, 0])
    if rig.has("burst"):
        # the flash as the skill lands: it bursts out, turns and fades
        m.keys("burst", [0, 15, 18, 22, 28, 30], scaleX=[0.2, 0.2, 1.5, 2.3, 2.8, 2.8],
               scaleY=[0.2, 0.2, 1.5, 2.3, 2.8, 2.8], rotation=[0, 0, 0, 15, 35, 35], opacity=[0, 0, 255, 235, 0, 0])
    m.event(18, "hurt", "weapon" if rig.has("weapon") else "head")
    return m


def build_elephant(ps, name, traits):
    team = "blue"
    rig = Rig(name, traits["size"], [0.5, 0])
    rig.bone("shadow", "", -10, P.shadow(ps, 100))
    rig.bone("root")
    rig.bone("body", "root", 4, P.elephant(ps, "body", team), 10, 70)
    rig.bone("leg_fb", "body", 1, P.elephant(ps, "leg_b", team), -32, -22)
    rig.bone("leg_bb", "body", 1, P.elephant(ps, "leg_b", team), 36, -22)
    rig.bone("tail", "body", 2, P.elephant(ps, "tail", team), 52, -4, rotation=10)
    rig.bone("leg_ff", "body", 6, P.elephant(ps, "leg", team), -40, -24)
    rig.bone("leg_bf", "body", 6, P.elephant(ps, "leg", team), 28, -24)
    rig.bone("head", "body", 7, P.elephant(ps, "head", team), -46, 8)
    rig.bone("ear", "head", 8, P.elephant(ps, "ear", team), -6, 6)
    rig.bone("rider", "body", 3, None, 0, 44)
    rig.bone("r_torso", "rider", 3, P.torso(ps, team, "gold"), 0, 0)
    rig.bone("r_head", "r_torso", 4, P.head(ps, "stern"), -1, 28)
    rig.bone("r_hat", "r_head", 5, P.headgear(ps, "warhelm", team))
    rig.bone("rider_arm", "r_torso", 6, P.arm(ps, team), -3, 25, rotation=40)
    rig.bone("weapon", "rider_arm", 5, P.weapon(ps, "spear", team), 0, -21, rotation=-80)
    rig.bone("aura", "root", 20, P.orb(ps, "gold"), -120, 40, opacity=0)
    rig.bone("burst", "root", 21, P.skill_burst(ps), -120, 70, opacity=0)

    m = rig.movement("daiji", 36, True, blend=4)
    m.keys("ear", [0, 18, 36], rotation=[0, 14, 0])
    m.keys("head", [0, 18, 36], rotation=[0, 3, 0])
    m.keys("tail", [0, 18, 36], rotation=[0, 15, 0])
    m.keys("body", [0, 18, 36], y=[0, 1, 0])

    m = rig.movement("move", 24, True, blend=3)
    m.keys("leg_ff", [0, 12, 24], rotation=[18, -18, 18])
    m.keys("leg_bb", [0, 12, 24], rotation=[16, -16, 16])
    m.keys("leg_fb", [0, 12, 24], rotation=[-18, 18, -18])
    m.keys("leg_bf", [0, 12, 24], rotation=[-16, 16, -16])
    m.keys("body", [0, 6, 12, 18, 24], y=[0, 3, 0, 3, 0])
    m.keys("head", [0, 12, 24], rotation=[-4, 4, -4])
    m.keys("ear", [0, 12, 24], rotation=[0, 12, 0])
    m.keys("tail", [0, 12, 24], rotation=[0, 25, 0])

    m = rig.movement("gongji", 20, False, blend=2)
    m.keys("head", [0, 7, 11, 15, 20], rotation=[0, -30, 25, 10, 0])
    m.key("head", 7, rotation=-30, ease="in")
    m.keys("body", [0, 7, 11, 20], x=[0, 4, -8, 0])
    m.keys("rider_arm", [0, 7, 11, 20], rotation=[0, 100, 20, 0])
    m.event(11, "hurt", "head")

    hero_skill(rig, None, traits, ps)

    m = rig.movement("dead", 30, False, blend=2)
    m.keys("body", [0, 8, 20, 30], y=[0, 3, -26, -26], rotation=[0, -4, 8, 8])
    m.key("body", 8, y=3, rotation=-4, ease="in")
    for bone, sign in (("leg_ff", 1), ("leg_fb", 1), ("leg_bf", -1), ("leg_bb", -1)):
        m.keys(bone, [0, 8, 20, 30], rotation=[0, 5 * sign, 70 * sign, 70 * sign])
    m.keys("head", [0, 8, 20, 30], rotation=[0, -25, 30, 30])
    m.keys("rider", [0, 8, 20, 30], rotation=[0, -10, 70, 75], x=[0, 0, 40, 44], y=[0, 4, -30, -34])
    return rig


def build_hero(ps, n):
    traits = dict(HEROES[n])
    name = f"hero{n}"
    if traits["kind"] == "elephant":
        return build_elephant(ps, name, traits)
    if traits["kind"] == "horse":
        rig, poser = build_horse(ps, name, "blue", traits, traits["size"], traits["scale"])
    else:
        rig, poser = build_foot(ps, name, "blue", traits, traits["size"], traits["scale"])
    rig.bone("aura", "root", 20, P.orb(ps, "gold", traits["scale"]), -30, 40, opacity=0)
    rig.bone("burst", "root", 21, P.skill_burst(ps), -40, 60, opacity=0)
    hero_skill(rig, poser, traits, ps)
    return rig


def build_soldier(ps, n):
    base = n % 100
    team = "blue" if n >= 100 else "red"
    traits = SOLDIERS[base]
    name = f"sold{n}"
    if traits["kind"] == "foot":
        rig, _ = build_foot(ps, name, team, traits)
    elif traits["kind"] == "horse":
        rig, _ = build_horse(ps, name, team, traits)
    else:
        rig = build_siege(ps, name, team, traits["kind"])
    return rig
