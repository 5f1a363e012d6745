"""Animator controllers of the battle fighters (format: src/platform/anim/AnimationData.h).

Clips are built from a few motions (swing, jab, kick, lunge, stomp, shoot, throw, cast, bow ...)
shaped with anticipation (a wind-up against the motion), a fast strike and a follow-through that
settles. Events sit on the frame of impact or release. Keys are offsets from the rig's rest pose.
"""

B, H, AF, AB, W, W2, T, LF, LB = ("body", "body/head", "body/arm_front", "body/arm_back", "body/arm_front/weapon",
                                  "body/arm_back/weapon_2", "body/tail", "leg_front", "leg_back")
PARTS_FADE = [B, H, AF, AB, W, T, LF, LB]


def k(t, *v, ease=None):
    return [round(t, 3)] + [round(x, 2) for x in v] + ([ease] if ease else [])


class Clip:
    def __init__(self, duration):
        self.duration = duration
        self.tracks = {}
        self.events = []

    def ch(self, part, channel, keys):
        self.tracks.setdefault(part, {})[channel] = keys
        return self

    def rot(self, part, *pairs, ease="inOut"):
        return self.ch(part, "rotation", [k(t, v, ease=ease) for t, v in pairs])

    def pos(self, part, *triples, ease="inOut"):
        return self.ch(part, "position", [k(t, x, y, ease=ease) for t, x, y in triples])

    def scl(self, part, *triples, ease="inOut"):
        return self.ch(part, "scale", [k(t, x, y, ease=ease) for t, x, y in triples])

    def ev(self, t, name):
        self.events.append([round(t, 3), name])
        return self

    def json(self):
        out = {"duration": self.duration, "tracks": self.tracks}
        if self.events:
            out["events"] = sorted(self.events)
        return out


def has(rig, part):
    return part in rig["paths"]


# --- the shared states ---------------------------------------------------------------------------

def stand(rig):
    c = Clip(2.0)
    c.scl(B, (0, 1, 1), (1, 1.025, 1.045), (2, 1, 1))
    c.pos(H, (0, 0, 0), (1, 0, 2.2), (2, 0, 0))
    c.rot(H, (0, 0), (0.5, -1.5), (1.2, 2.5), (2, 0))
    c.rot(AF, (0, 0), (1, 5), (2, 0))
    c.rot(AB, (0, 0), (1, -5), (2, 0))
    if has(rig, T):
        c.rot(T, (0, 0), (0.5, 10), (1, -2), (1.5, 10), (2, 0))
    if has(rig, W):
        c.rot(W, (0, 0), (1, -3), (2, 0))
    return c


def ready(rig):
    """A fighting stance that bounces on its toes (selected or buffed)."""
    c = Clip(0.8)
    c.pos(B, (0, 0, -2), (0.4, 0, 3), (0.8, 0, -2))
    c.rot(B, (0, -6), (0.4, -4), (0.8, -6))
    c.scl(B, (0, 1.03, 0.97), (0.4, 0.99, 1.03), (0.8, 1.03, 0.97))
    c.rot(H, (0, -4), (0.4, -1), (0.8, -4))
    c.rot(AF, (0, 35), (0.4, 42), (0.8, 35))
    c.rot(AB, (0, 30), (0.4, 24), (0.8, 30))
    c.rot(LF, (0, 10), (0.8, 10))
    c.rot(LB, (0, -10), (0.8, -10))
    if has(rig, T):
        c.rot(T, (0, 6), (0.4, 18), (0.8, 6))
    return c


def run(rig):
    c = Clip(0.44)
    c.pos(B, (0, 0, 0), (0.11, 0, 7), (0.22, 0, 0), (0.33, 0, 7), (0.44, 0, 0), ease="out")
    c.rot(B, (0, -8), (0.22, -10), (0.44, -8))
    c.rot(H, (0, 4), (0.11, 1), (0.22, 4), (0.33, 1), (0.44, 4))
    c.rot(LF, (0, 32), (0.22, -32), (0.44, 32))
    c.rot(LB, (0, -32), (0.22, 32), (0.44, -32))
    c.pos(LF, (0, 0, 2), (0.11, 0, 6), (0.22, 0, 0), (0.44, 0, 2))
    c.pos(LB, (0, 0, 0), (0.22, 0, 2), (0.33, 0, 6), (0.44, 0, 0))
    c.rot(AF, (0, -30), (0.22, 30), (0.44, -30))
    c.rot(AB, (0, 30), (0.22, -30), (0.44, 30))
    if has(rig, T):
        c.rot(T, (0, -10), (0.22, 14), (0.44, -10))
    return c


def hit(rig):
    c = Clip(0.55)
    c.rot(B, (0, 0), (0.07, 14), (0.25, 4), (0.55, 0), ease="out")
    c.pos(B, (0, 0, 0), (0.07, -12, 2), (0.3, -3, 0), (0.55, 0, 0), ease="out")
    c.scl(B, (0, 0.9, 1.08), (0.12, 1.05, 0.96), (0.3, 1, 1))
    c.rot(H, (0, 0), (0.08, 18), (0.3, -4), (0.55, 0), ease="out")
    c.rot(AF, (0, 0), (0.08, 40), (0.55, 0), ease="out")
    c.rot(AB, (0, 0), (0.08, 35), (0.55, 0), ease="out")
    c.rot(LF, (0, 0), (0.08, -10), (0.55, 0))
    if has(rig, T):
        c.rot(T, (0, 0), (0.1, -25), (0.55, 0))
    for part in rig["flash"]:
        c.ch(part, "sprite", [[0, "+_flash"], [0.12, ""]])
    return c


def death(rig):
    c = Clip(1.2)
    # falls backwards onto the ground: knees go, the body tips over, a small bounce, then fades
    c.rot(B, (0, 0), (0.15, -8), (0.5, 78), (0.6, 70), (0.7, 78), ease="in")
    c.pos(B, (0, 0, 0), (0.15, 2, -6), (0.5, -30, -rig["hip"] + 8), (0.6, -30, -rig["hip"] + 14), (0.7, -30, -rig["hip"] + 8), ease="in")
    c.rot(H, (0, 0), (0.15, -10), (0.5, 12), (0.7, 6))
    c.rot(AF, (0, 0), (0.15, 30), (0.5, 120), (0.7, 100))
    c.rot(AB, (0, 0), (0.15, 20), (0.5, 100), (0.7, 90))
    c.rot(LF, (0, 0), (0.5, 70), (0.7, 80), ease="in")
    c.rot(LB, (0, 0), (0.5, 60), (0.7, 72), ease="in")
    c.pos(LF, (0, 0, 0), (0.5, -14, 4), (0.7, -14, 2))
    c.pos(LB, (0, 0, 0), (0.5, -18, 4), (0.7, -18, 2))
    for part in rig["fade"]:
        c.ch(part, "color", [[0, "#FFFFFF"], [0.7, "#FFFFFF", "in"], [1.05, "#FFFFFF00"]])
    return c


# --- attack motions ------------------------------------------------------------------------------

def swing(rig, event, t=0.45, big=1.0, dur=0.95):
    """Over-the-head weapon swing: wind up behind, crash down in front, settle."""
    a = t - 0.12
    c = Clip(dur)
    c.rot(B, (0, 0), (a, 10 * big), (t, -14 * big), (t + 0.2, -10), (dur, 0))
    c.pos(B, (0, 0, 0), (a, -6, 0), (t, 14, -2), (t + 0.2, 12, -2), (dur, 0, 0))
    c.scl(B, (0, 1, 1), (a, 0.96, 1.06), (t, 1.08, 0.93), (t + 0.15, 1, 1))
    c.rot(H, (0, 0), (a, 8), (t, -8), (dur, 0))
    c.rot(AF, (0, 0), (a, 150), (t, -20), (t + 0.2, -10), (dur, 0))
    c.rot(AB, (0, 0), (a, -30), (t, 30), (dur, 0))
    c.rot(LF, (0, 0), (a, -6), (t, 16), (t + 0.2, 12), (dur, 0))
    c.rot(LB, (0, 0), (a, 6), (t, -12), (dur, 0))
    c.pos(LF, (0, 0, 0), (t, 8, 0), (t + 0.2, 8, 0), (dur, 0, 0))
    if has(rig, W):
        c.rot(W, (0, 0), (a, 30), (t, -20), (dur, 0))
    if has(rig, T):
        c.rot(T, (0, 0), (a, -12), (t, 26), (dur, 0))
    return c.ev(t, event)


def jab(rig, event, t=0.4, dur=0.85, arm=AF):
    """A straight punch or knife thrust with a step in."""
    a = t - 0.15
    c = Clip(dur)
    c.rot(B, (0, 0), (a, 8), (t, -12), (t + 0.2, -8), (dur, 0))
    c.pos(B, (0, 0, 0), (a, -8, 0), (t, 16, 0), (t + 0.25, 12, 0), (dur, 0, 0))
    c.rot(arm, (0, 0), (a, -40), (t, 95), (t + 0.2, 85), (dur, 0))
    c.rot(AB if arm == AF else AF, (0, 0), (a, 30), (t, -20), (dur, 0))
    c.rot(H, (0, 0), (a, 6), (t, -8), (dur, 0))
    c.rot(LF, (0, 0), (a, -8), (t, 20), (dur, 0))
    c.rot(LB, (0, 0), (t, -14), (dur, 0))
    if has(rig, W) and arm == AF:
        c.rot(W, (0, 0), (t, -40), (dur, 0))
    return c.ev(t, event)


def kick(rig, event, t=0.42, dur=0.9):
    a = t - 0.16
    c = Clip(dur)
    c.rot(B, (0, 0), (a, 10), (t, 22), (t + 0.2, 16), (dur, 0))
    c.pos(B, (0, 0, 0), (a, -4, 4), (t, 6, 6), (dur, 0, 0))
    c.rot(LF, (0, 0), (a, -30), (t, 95), (t + 0.2, 80), (dur, 0), ease="out")
    c.pos(LF, (0, 0, 0), (a, -4, 6), (t, 8, 12), (dur, 0, 0))
    c.rot(LB, (0, 0), (t, -8), (dur, 0))
    c.rot(AF, (0, 0), (a, 40), (t, -30), (dur, 0))
    c.rot(AB, (0, 0), (a, -20), (t, 50), (dur, 0))
    c.rot(H, (0, 0), (t, 10), (dur, 0))
    return c.ev(t, event)


def lunge(rig, event, t=0.42, dur=0.9, depth=1.0):
    """Head-butt, horn charge, bill smack, peck: the whole body dives forward."""
    a = t - 0.18
    c = Clip(dur)
    c.rot(B, (0, 0), (a, 14), (t, -30 * depth), (t + 0.2, -22 * depth), (dur, 0))
    c.pos(B, (0, 0, 0), (a, -12, 2), (t, 24, -6), (t + 0.2, 20, -5), (dur, 0, 0))
    c.scl(B, (0, 1, 1), (a, 0.94, 1.06), (t, 1.1, 0.92), (t + 0.2, 1, 1))
    c.rot(H, (0, 0), (a, 10), (t, -20), (dur, 0))
    c.rot(AF, (0, 0), (a, -40), (t, 50), (dur, 0))
    c.rot(AB, (0, 0), (a, -30), (t, 40), (dur, 0))
    c.rot(LF, (0, 0), (a, -10), (t, 30), (dur, 0))
    c.rot(LB, (0, 0), (a, 10), (t, -30), (dur, 0))
    if has(rig, T):
        c.rot(T, (0, 0), (a, -20), (t, 30), (dur, 0))
    return c.ev(t, event)


def belly(rig, event, t=0.45, dur=0.9):
    a = t - 0.2
    c = Clip(dur)
    c.rot(B, (0, 0), (a, 18), (t, -6), (dur, 0))
    c.pos(B, (0, 0, 0), (a, -10, 0), (t, 22, 4), (t + 0.2, 18, 0), (dur, 0, 0))
    c.scl(B, (0, 1, 1), (a, 0.92, 1.02), (t, 1.22, 0.92), (t + 0.25, 1, 1))
    c.rot(AF, (0, 0), (a, -50), (t, -70), (dur, 0))
    c.rot(AB, (0, 0), (a, -50), (t, -70), (dur, 0))
    c.rot(H, (0, 0), (a, 14), (t, -4), (dur, 0))
    c.pos(LF, (0, 0, 0), (t, 12, 0), (dur, 0, 0))
    return c.ev(t, event)


def stomp(rig, event, t=0.5, dur=1.0, both_arms=False, jump=0):
    """Raise a hoof (or jump), then slam the ground."""
    a = t - 0.22
    c = Clip(dur)
    c.rot(B, (0, 0), (a, 14), (t, -16), (t + 0.2, -10), (dur, 0))
    c.pos(B, (0, 0, 0), (a, -4, 10 + jump), (t, 8, -8), (t + 0.15, 8, -4), (dur, 0, 0))
    c.scl(B, (0, 1, 1), (a, 0.95, 1.07), (t, 1.12, 0.88), (t + 0.2, 1, 1))
    c.rot(LF, (0, 0), (a, 75), (t, 0), (dur, 0))
    c.pos(LF, (0, 0, 0), (a, 6, 16 + jump), (t, 10, 0), (t + 0.2, 10, 0), (dur, 0, 0))
    c.pos(LB, (0, 0, 0), (a, 0, jump), (t, 0, 0), (dur, 0, 0))
    if both_arms:
        c.rot(AF, (0, 0), (a, 175), (t, 30), (dur, 0))
        c.rot(AB, (0, 0), (a, 165), (t, 20), (dur, 0))
    else:
        c.rot(AF, (0, 0), (a, 60), (t, -20), (dur, 0))
        c.rot(AB, (0, 0), (a, 50), (t, -25), (dur, 0))
    c.rot(H, (0, 0), (a, 10), (t, -14), (dur, 0))
    if has(rig, T):
        c.rot(T, (0, 0), (a, -16), (t, 30), (dur, 0))
    return c.ev(t, event)


def shoot(rig, shots, dur=1.0, arm_angle=72, raise_t=0.22, back_arm=False):
    """Raise the gun, fire each (time, event, arm) with a recoil, lower again."""
    c = Clip(dur)
    last = max(s[0] for s in shots)
    fk, bk = [(0, 0), (raise_t, arm_angle)], [(0, 0), (raise_t, arm_angle if back_arm else 20)]
    bodyk = [(0, 0), (raise_t, 4)]
    for t, ev, arm in shots:
        keys = fk if arm == AF else bk
        keys += [(t - 0.01, arm_angle), (t + 0.05, arm_angle + 22), (t + 0.16, arm_angle)]
        bodyk += [(t - 0.01, 4), (t + 0.05, 9), (t + 0.16, 4)]
        c.ev(t, ev)
    end = min(dur, last + 0.35)
    fk += [(end, arm_angle), (dur, 0)] if end < dur else [(dur, 0)]
    bk += [(end, arm_angle if back_arm else 20), (dur, 0)] if end < dur else [(dur, 0)]
    bodyk += [(end, 4), (dur, 0)] if end < dur else [(dur, 0)]
    c.rot(AF, *sorted(dict(fk).items()), ease=None)
    c.rot(AB, *sorted(dict(bk).items()), ease=None)
    c.rot(B, *sorted(dict(bodyk).items()), ease=None)
    c.rot(H, (0, 0), (raise_t, -4), (dur, 0))
    c.pos(B, (0, 0, 0), (raise_t, -3, 0), (last + 0.1, -5, 0), (dur, 0, 0))
    c.rot(LF, (0, 0), (raise_t, 12), (dur, 0))
    c.rot(LB, (0, 0), (raise_t, -12), (dur, 0))
    return c


def throw(rig, events, dur=1.0, hide_weapon=True, arm=AF, up=False):
    """Wind the arm up behind the head, whip it forward and let go at each event time."""
    c = Clip(dur)
    rk, bk, ak = [(0, 0)], [(0, 0)], [(0, 0)]
    for t in [e[0] for e in events]:
        a = max(0.02, t - 0.2)
        rk += [(a, 205), (t, 70 if not up else 120), (t + 0.15, 40)]
        bk += [(a, 12), (t, -14), (t + 0.15, -10)]
        ak += [(a, -20), (t, 40), (t + 0.15, 30)]
        c.ev(t, events[[e[0] for e in events].index(t)][1])
    last = max(e[0] for e in events)
    rk += [(min(dur, last + 0.45), 0)]
    bk += [(min(dur, last + 0.45), 0)]
    ak += [(min(dur, last + 0.45), 0)]
    c.rot(arm, *rk)
    c.rot(B, *bk)
    c.rot(AB if arm == AF else AF, *ak)
    c.rot(H, (0, 0), (events[0][0] - 0.2, 10), (events[0][0], -8), (min(dur, last + 0.45), 0))
    c.rot(LF, (0, 0), (events[0][0], 18), (min(dur, last + 0.45), 0))
    c.rot(LB, (0, 0), (events[0][0], -14), (min(dur, last + 0.45), 0))
    c.pos(B, (0, 0, 0), (events[0][0] - 0.2, -6, 0), (events[0][0], 8, 0), (min(dur, last + 0.45), 0, 0))
    if hide_weapon and has(rig, W) and arm == AF:
        keys = [[0, True]]
        for t in [e[0] for e in events]:
            keys += [[t, False], [t + 0.3, True]]
        c.ch(W, "active", keys)
    return c


def cast(rig, event, t=0.5, dur=1.0, high=False):
    """Staff magic: raise, then thrust the staff at the target (high: up over the head)."""
    a = t - 0.25
    c = Clip(dur)
    target = 150 if high else 95
    c.rot(AF, (0, 0), (a, target + 40), (t, target), (t + 0.3, target), (dur, 0))
    c.rot(B, (0, 0), (a, 10), (t, -8), (dur, 0))
    c.scl(B, (0, 1, 1), (a, 0.97, 1.05), (t, 1.04, 0.97), (t + 0.2, 1, 1))
    c.rot(H, (0, 0), (a, 8 if not high else -10), (t, -6 if not high else -14), (dur, 0))
    c.rot(AB, (0, 0), (a, 60 if high else -20), (t, 120 if high else 30), (t + 0.3, 110 if high else 30), (dur, 0))
    if has(rig, W):
        c.rot(W, (0, 0), (a, -20), (t, 8), (dur, 0))
    if high:
        c.pos(B, (0, 0, 0), (a, 0, 6), (t, 0, 10), (t + 0.3, 0, 8), (dur, 0, 0))
    return c.ev(t, event)


def bow(rig, events, dur=1.6, aim=80, up=False):
    """Raise the bow, draw, loose at each event, and lower."""
    c = Clip(dur)
    ang = aim + (45 if up else 0)
    fk, bk = [(0, 0), (0.25, ang)], [(0, 0), (0.25, ang - 10)]
    for t, _ in events:
        fk += [(t - 0.25, ang), (t, ang), (t + 0.08, ang + 8), (t + 0.2, ang)]
        bk += [(t - 0.25, ang + 40), (t - 0.02, ang + 55), (t + 0.05, ang - 20), (t + 0.2, ang - 10)]
    last = events[-1][0]
    fk += [(min(dur, last + 0.5), ang), (dur, 0)]
    bk += [(min(dur, last + 0.5), ang - 10), (dur, 0)]
    c.rot(AF, *sorted(dict(fk).items()))
    c.rot(AB, *sorted(dict(bk).items()))
    c.rot(B, (0, 0), (0.25, 6 if not up else 14), (last, 8 if not up else 16), (last + 0.1, 2), (dur, 0))
    c.rot(H, (0, 0), (0.25, -4 if not up else -14), (dur, 0))
    c.rot(LF, (0, 0), (0.25, 14), (dur, 0))
    c.rot(LB, (0, 0), (0.25, -12), (dur, 0))
    for t, ev in events:
        c.ev(t, ev)
    return c


def aim_hold(rig, dur=3.5):
    """The sniper's barrage: shoulder the rifle and hold the aim while the mark moves."""
    c = Clip(dur)
    c.rot(AF, (0, 0), (0.35, 78), (dur - 0.4, 78), (dur, 0))
    c.rot(AB, (0, 0), (0.35, 70), (dur - 0.4, 70), (dur, 0))
    c.rot(B, (0, 0), (0.35, 3), (1.2, 5), (2.0, 3), (2.8, 5), (dur, 0))
    c.rot(H, (0, 0), (0.35, -6), (dur - 0.4, -6), (dur, 0))
    c.pos(B, (0, 0, 0), (0.35, -3, -3), (dur - 0.4, -3, -3), (dur, 0, 0))
    c.rot(LF, (0, 0), (0.35, 16), (dur, 0))
    c.rot(LB, (0, 0), (0.35, -16), (dur, 0))
    return c


def slash_combo(rig, events, dur=0.8):
    """Two quick slashes (the cat's teleport strike): fore-hand then back-hand."""
    c = Clip(dur)
    (t1, e1), (t2, e2) = events
    c.rot(AF, (0, 40), (t1 - 0.1, 150), (t1, -30), (t2 - 0.1, 100), (t2, -40), (dur, 0))
    c.rot(B, (0, -4), (t1 - 0.1, 8), (t1, -14), (t2 - 0.1, 6), (t2, -16), (dur, 0))
    c.pos(B, (0, 0, 0), (t1, 10, 0), (t2, 14, 0), (dur, 0, 0))
    c.rot(AB, (0, 30), (t1, -20), (t2, 30), (dur, 0))
    c.rot(LF, (0, 10), (t1, 18), (dur, 0))
    c.rot(H, (0, 0), (t1, -8), (t2, -10), (dur, 0))
    if has(rig, T):
        c.rot(T, (0, 0), (t1, 20), (t2, -10), (dur, 0))
    return c.ev(t1, e1).ev(t2, e2)


def heal(rig, event, t=0.7, dur=1.6):
    return cast(rig, event, t=t, dur=dur, high=True)


# --- per animal ----------------------------------------------------------------------------------

def attacks(animal, rig):
    """The attack clips of each playable class (events as the battle code reads them)."""
    if animal == "bull":
        return {"attack-1": stomp(rig, "hit1"), "attack-2": lunge(rig, "hit2", depth=1.2),
                "attack-3": stomp(rig, "hit3", t=0.6, dur=1.2, both_arms=True, jump=18)}
    if animal == "goat":
        return {"attack-1": shoot(rig, [(0.35, "shoot1", AF), (0.65, "shoot2", AB)], dur=1.0, back_arm=True),
                "attack-2": kick(rig, "kick"),
                "attack-3": throw(rig, [(0.55, "throw")], dur=1.2, hide_weapon=False, arm=AB, up=True)}
    if animal == "rabbit":
        return {"attack-1": swing(rig, "hit1"), "attack-2": belly(rig, "belly"),
                "attack-3": throw(rig, [(0.32, "throwcarrot")], dur=0.9)}
    if animal == "cat":
        return {"attack-1": swing(rig, "hit1", t=0.4),
                "attack-2": throw(rig, [(0.4, "LetLoose"), (0.75, "LetLoose"), (1.1, "LetLoose")], dur=1.6),
                "attack-3": slash_combo(rig, [(0.2, "hit1"), (0.45, "hit3")], dur=0.75)}
    if animal == "duck":
        return {"attack-1": bow(rig, [(0.75, "LetLoose")], dur=1.4), "attack-2": lunge(rig, "hit2"),
                "attack-3": bow(rig, [(0.9, "LetLoose_2")], dur=1.6, up=True)}
    if animal == "camel":
        return {"attack-1": shoot(rig, [(0.4, "firecanon", AF)], dur=1.0, arm_angle=62),
                "attack-2": jab(rig, "punch", arm=AB),
                "attack-3": stomp(rig, "earthshatter", t=0.6, dur=1.2, both_arms=True, jump=10)}
    if animal == "sheep":
        return {"attack-1": jab(rig, "hit1"), "attack-2": lunge(rig, "hit2", depth=0.9),
                "attack-3": throw(rig, [(0.32, "throwshield")], dur=0.9, hide_weapon=False)}
    if animal == "donkey":
        return {"attack-1": cast(rig, "projectile", t=0.5), "attack-2": swing(rig, "hit1"),
                "attack-3": heal(rig, "heal")}
    if animal == "rooster":
        return {"attack-1": lunge(rig, "hit1", depth=1.1), "attack-2": kick(rig, "hit2"),
                "attack-3": throw(rig, [(0.4, "throw")], dur=1.0)}
    if animal == "dog":
        a4 = aim_hold(rig)
        return {"attack-1": shoot(rig, [(0.55, "shoot1", AF)], dur=1.2, arm_angle=75, back_arm=True),
                "attack-2": jab(rig, "knife", arm=AB), "attack-3": a4, "attack-4": a4}
    raise KeyError(animal)


# the enemies: a close attack (attack-1) and a ranged one (attack-2, event "Shoot")
def enemy_attacks(animal, rig, strong):
    hitname = "hit2" if strong else "hit1"
    melee = {
        "bull": lambda: stomp(rig, hitname), "goat": lambda: kick(rig, hitname), "rabbit": lambda: swing(rig, hitname),
        "cat": lambda: swing(rig, hitname, t=0.4), "duck": lambda: lunge(rig, hitname), "camel": lambda: jab(rig, hitname, arm=AB),
        "sheep": lambda: jab(rig, hitname), "donkey": lambda: swing(rig, hitname), "rooster": lambda: lunge(rig, hitname),
        "dog": lambda: jab(rig, hitname, arm=AB),
    }[animal]()
    ranged = {
        "goat": lambda: shoot(rig, [(0.4, "Shoot", AF)], dur=1.0), "duck": lambda: bow(rig, [(0.7, "Shoot")], dur=1.3),
        "camel": lambda: shoot(rig, [(0.4, "Shoot", AF)], dur=1.0, arm_angle=62), "donkey": lambda: cast(rig, "Shoot"),
        "dog": lambda: shoot(rig, [(0.5, "Shoot", AF)], dur=1.1, arm_angle=75, back_arm=True),
        "sheep": lambda: throw(rig, [(0.4, "Shoot")], dur=1.0, hide_weapon=False, arm=AB),
    }.get(animal, lambda: throw(rig, [(0.4, "Shoot")], dur=1.0, hide_weapon=False, arm=AB))()
    return {"attack-1": melee, "attack-2": ranged}


def controller(rig, attack_clips):
    clips = {"stand": stand(rig), "run": run(rig), "ready": ready(rig), "hit": hit(rig), "death": death(rig)}
    states = [{"name": "stand-1", "clip": "stand", "loop": True}, {"name": "run-1", "clip": "run", "loop": True},
              {"name": "ready-1", "clip": "ready", "loop": True}, {"name": "hit-1", "clip": "hit"},
              {"name": "death-1", "clip": "death"}]
    transitions = [{"from": "hit-1", "to": "stand-1", "exitTime": 1, "fade": 0.1}]
    for state, clip in sorted(attack_clips.items()):
        cname = state.replace("-", "")
        if any(c is clip for c in clips.values()):
            cname = next(n for n, c in clips.items() if c is clip)
        clips[cname] = clip
        states.append({"name": state, "clip": cname})
        transitions.append({"from": state, "to": "stand-1", "exitTime": 1, "fade": 0.12})
    return {"default": "stand-1", "states": states, "transitions": transitions,
            "clips": {name: c.json() for name, c in clips.items()}}
