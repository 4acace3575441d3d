#!/usr/bin/env python3
"""Writes the stage templates in assets/stages/ from the layouts below.

Every stage is built the same way: a generator drops the starting batch at the top; a divider
sends two pieces in five into a side lane that zigzags down to the bottle over short ledges (they
arrive without any cut, some 10 s after the start screen, so a play where nothing is cut still
ends when the bottle's entry window closes), the rest into a bucket whose floor is the first
rope. Below the rope the main channel holds the stage's gimmicks, more ropes over the whole
channel, checkpoint lines that carry the camera down, and at the bottom a funnel into the bottle.
Stages 3, 5, 7 and 9 are mirrored (the lane on the left).

Units: the camera's orthographic size is 8 (16 units tall, 9 wide in the portrait window); the
walls stand at x = +-4.2 (inner faces at +-3.95); pieces are 0.5 across.

Run from anywhere: python3 assets/tools/make_stages.py
"""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
STAGES = os.path.join(HERE, "..", "stages")

WALL_X = 4.2
INNER = 3.95
DIVIDER_X = 2.2          # the lane's inner wall (0.3 thick: the divider between two drop columns)
LANE_MID = 3.15
MAIN_MID = -0.95         # the main channel runs from -3.95 to 2.05
TOP = 8.5
LEDGE_PAIRS = 9          # the lane's zigzag: pairs of ledges, one on each side
LEDGE_DROP = 0.45

MATERIALS = {
    "wall": "materials/wall",
    "shelf": "materials/shelf",
    "lane": "materials/lane",
    "up": "materials/up_box",
    "up_big": "materials/up_box_big",
    "minus": "materials/minus_box",
    "pit": "materials/pit",
    "tier": "materials/tier",
}


def r(v):
    return round(v, 3)


class Stage:
    def __init__(self, name, mirror=False):
        self.name = name
        self.s = -1.0 if mirror else 1.0
        self.course = []
        self.result = []
        self.extra = []
        self.box_views, self.box_datas = [], []
        self.line_views, self.line_datas = [], []
        self.counter = {}

    def uid(self, base):
        n = self.counter.get(base, 0) + 1
        self.counter[base] = n
        return f"{base}{n}"

    def x(self, x):
        return r(x * self.s)

    # A wall from (x1, y1) to (x2, y2), `thick` across.
    def seg(self, x1, y1, x2, y2, thick=0.5, mat="shelf", name=None, into=None):
        x1, x2 = x1 * self.s, x2 * self.s
        length = math.hypot(x2 - x1, y2 - y1)
        angle = math.degrees(math.atan2(y2 - y1, x2 - x1))
        obj = {"prefab": "prefabs/wall", "name": name or self.uid("Wall"),
               "transform": {"position": [r((x1 + x2) / 2), r((y1 + y2) / 2), 0], "rotation": [0, 0, r(angle)],
                             "scale": [r(length), thick, 1]},
               "components": [{"type": "MeshRenderer", "material": MATERIALS[mat]}]}
        (self.course if into is None else into).append(obj)

    def block(self, x, y, w, h, mat="shelf", name=None):
        self.course.append({"prefab": "prefabs/wall", "name": name or self.uid("Block"),
                            "transform": {"position": [self.x(x), r(y), 0], "scale": [r(w), r(h), 1]},
                            "components": [{"type": "MeshRenderer", "material": MATERIALS[mat]}]})

    def rope(self, x, y):
        self.course.append({"prefab": "prefabs/rope", "name": self.uid("Rope"), "transform": {"position": [self.x(x), r(y), 0]}})

    def box(self, x, y, kind, rate, flag, slide=None):
        name = self.uid("MinusBox" if kind == "Minus" else "UpBox")
        view = {"type": "RateUpBoxView", "flag": flag}
        if slide:
            lo, hi, speed = slide
            lo, hi = sorted((lo * self.s, hi * self.s))
            view.update({"isMove": True, "leftMax": r(lo), "rightMax": r(hi), "moveSpeed": speed})
        if kind == "Minus":
            view["waitBallInMinusBoxTime"] = 8000
        self.course.append({"prefab": "prefabs/rate_box", "name": name, "transform": {"position": [self.x(x), r(y), 0]},
                            "components": [view]})
        mat = MATERIALS["minus"] if kind == "Minus" else MATERIALS["up_big" if rate >= 5 else "up"]
        self.box_views.append(f"Course/InGame/{name}")
        self.box_datas.append({"kind": kind, "rate": rate, "mat": mat})

    # A wedge whose slope faces up and right (`flip`: up and left); turned, not scaled negative, so
    # its faces stay outward.
    def triangle(self, x, y, size, lo, hi, speed=0.02, flip=False, moving=True):
        lo, hi = sorted((lo * self.s, hi * self.s))
        turn = 90 if (flip != (self.s < 0)) else 0
        self.course.append({"prefab": "prefabs/triangle_block", "name": self.uid("Triangle"),
                            "transform": {"position": [self.x(x), r(y), 0], "rotation": [0, 0, turn], "scale": [r(size), r(size), 1]},
                            "components": [{"type": "TriangleBlockView", "isMove": moving, "leftMax": r(lo), "rightMax": r(hi),
                                            "moveSpeed": speed}]})

    def slider(self, x, y, w, lo, hi, speed=0.02):
        lo, hi = sorted((lo * self.s, hi * self.s))
        self.course.append({"prefab": "prefabs/sliding_block", "name": self.uid("Slider"),
                            "transform": {"position": [self.x(x), r(y), 0], "scale": [r(w), 0.5, 1]},
                            "components": [{"type": "TriangleBlockView", "leftMax": r(lo), "rightMax": r(hi), "moveSpeed": speed}]})

    def pit(self, x, y, w):
        name = self.uid("DestroyPoint")
        self.course.append({"prefab": "prefabs/destroy_point", "name": name,
                            "transform": {"position": [self.x(x), r(y), 0], "scale": [r(w / 4), 1, 1]},
                            "children": [{"name": "Look", "transform": {"scale": [4, 0.6, 0.3]},
                                          "components": [{"type": "MeshRenderer", "mesh": "Box", "material": MATERIALS["pit"]}]}]})

    # A square wall turned on its corner: splits a stream in two.
    def diamond(self, x, y, size):
        self.course.append({"prefab": "prefabs/wall", "name": self.uid("Splitter"),
                            "transform": {"position": [self.x(x), r(y), 0], "rotation": [0, 0, 45], "scale": [r(size), r(size), 1]},
                            "components": [{"type": "MeshRenderer", "material": MATERIALS["shelf"]}]})

    # Pits at both walls of the main channel at y, 1.4 wide: pieces poured along a rope's long
    # half after a cut far from its middle fall in; the middle stays open, 3.2 across.
    def side_pits(self, y):
        self.pit(-INNER + 0.7, y, 1.4)
        self.pit(DIVIDER_X - 0.15 - 0.7, y, 1.4)
        self.seg(-INNER + 1.55, y + 0.9, -INNER + 1.55, y - 0.4, thick=0.3)
        self.seg(DIVIDER_X - 0.15 - 1.55, y + 0.9, DIVIDER_X - 0.15 - 1.55, y - 0.4, thick=0.3)

    # The top of every stage: the bucket on the first rope, a funnel, the first line (Point01).
    def opening(self, pass_max, cam_y):
        self.top(rope_y=2.0)
        self.funnel(0.5, -2.5, 3.2)
        self.line(-3.0, "Point01", pass_max, cam_y)

    # Two fixed wedges at the walls that turn the stream to the middle.
    def wedges(self, y):
        self.triangle(C - 1.8, y, 1.2, C - 2.4, C - 1.2, moving=False)
        self.triangle(C + 1.8, y, 1.2, C + 1.2, C + 2.4, flip=True, moving=False)

    # A splitter over two boxes side by side; each side is (kind, rate, flag).
    def fork(self, y, left, right, splitter_above=1.5):
        self.diamond(C, y + splitter_above, 0.8)
        self.box(C - 1.6, y, *left)
        self.box(C + 1.6, y, *right)

    # The bottom of every stage: the bottle at by, the walls and the lane down to its funnel.
    def finish(self, by, ledge_pairs=LEDGE_PAIRS):
        self.bottle(by, close=5.0)
        self.walls(by - 0.5, by + 8.6, 2.0, ledge_pairs)

    # A checkpoint line across the main channel at y; the camera goes to cam_y.
    # Walls narrowing the main channel from its full width at y_top to `gap` across at y_bot.
    def funnel(self, y_top, y_bot, gap, centre=MAIN_MID):
        self.seg(-INNER, y_top, centre - gap / 2 - 0.3, y_bot)
        self.seg(DIVIDER_X - 0.15, y_top, centre + gap / 2 + 0.3, y_bot)

    def line(self, y, point, pass_max, cam_y, speed=1.2):
        name = self.uid("Line")
        self.course.append({"name": name, "transform": {"position": [self.x(MAIN_MID), r(y), 0]},
                            "components": [{"type": "BoxCollider", "size": [6.0, 0.5, 1], "isTrigger": True},
                                           {"type": "CameraLineView"}]})
        self.line_views.append(f"Course/InGame/{name}")
        self.line_datas.append({"checkPoint": point, "PassBallMax": pass_max, "pointPosition": [0, r(cam_y), -10],
                                "cameraMoveSpeed": speed})

    # The top: generator, divider, the lane and the bucket on the first rope at rope_y.
    def top(self, rope_y):
        self.generator = {"name": "Generator", "transform": {"position": [self.x(DIVIDER_X - 0.5), 5.6, 0]},
                          "components": [{"type": "GeneraterView", "durationMilSec": 60}]}
        self.rope(MAIN_MID, rope_y)

    # Walls from the top to y_bottom, the lane's divider down to lane_end. Below the first rope the
    # lane zigzags over short ledges, so its pieces take their time to the bottle.
    def walls(self, y_bottom, lane_end, rope_y, ledge_pairs=LEDGE_PAIRS):
        self.seg(-WALL_X, TOP, -WALL_X, y_bottom, mat="wall", name="LeftWall")
        self.seg(WALL_X, TOP, WALL_X, y_bottom, mat="wall", name="RightWall")
        self.seg(DIVIDER_X, 6.4, DIVIDER_X, lane_end, thick=0.3, mat="lane", name="Divider")
        # The number of ledges, not the stage's height, sets how long the lane takes: about as long
        # on every stage with as many ropes.
        pitch = (rope_y - 1.0 - (lane_end + 2.0)) / ledge_pairs
        y = rope_y - 1.0
        for _ in range(ledge_pairs):
            self.seg(INNER, y, LANE_MID - 0.05, y - LEDGE_DROP, thick=0.25, mat="lane", name=self.uid("LaneLedge"))
            self.seg(DIVIDER_X + 0.15, y - pitch / 2, LANE_MID + 0.05, y - pitch / 2 - LEDGE_DROP, thick=0.25,
                     mat="lane", name=self.uid("LaneLedge"))
            y -= pitch

    # The bottle at (0, by) with a funnel from the full width into its mouth.
    def bottle(self, by, close=3.0, zoom=None):
        self.bottle_y = by
        mouth = by + 4.45
        self.seg(-INNER, mouth + 3.9, -1.45, mouth, mat="wall", name="FunnelLeft")
        self.seg(INNER, mouth + 3.9, 1.45, mouth, mat="wall", name="FunnelRight")
        self.close = close
        # The result: a floor, and the squirt-out's tiers marked beside the splash column.
        self.seg(-INNER, by - 0.25, INNER, by - 0.25, mat="wall", name="Floor", into=self.result)
        splash_base = by + 4.0
        for i, (label, value) in enumerate((("x20", 7.2), ("x40", 16.2), ("x60", 25.2), ("x100", 36.0))):
            y = splash_base + 0.3 * value
            side = -1 if i % 2 == 0 else 1
            self.result.append({"name": f"Tier{label}", "transform": {"position": [r(side * 2.4), r(y), 0]},
                                "components": [{"type": "ResultRateBoxView"}],
                                "children": [
                                    {"name": "Body", "transform": {"scale": [2.2, 0.9, 0.4]},
                                     "components": [{"type": "MeshRenderer", "mesh": "Box", "material": MATERIALS["tier"]}]},
                                    {"name": "Label", "components": [{"type": "WorldText", "text": label, "fontSize": 0.7,
                                                                      "size": [2.2, 0.9], "color": [1, 1, 1, 1],
                                                                      "offset": [0, 0, -0.6]}]}]})

    def write(self, denom, ruby_denom, start, max_in_bottle, time_scale=1.0):
        by = self.bottle_y
        setting = {"type": "StageSetting", "timeScale": time_scale, "tumbixScoreDenom": denom, "rubyScoreDenom": ruby_denom,
                   "startTumbixNum": start, "maxTumbixInBottle": max_in_bottle,
                   "rateUpBoxDatas": self.box_datas, "cameraLineDatas": self.line_datas,
                   "tumbixBottleData": {"tumbixEnterCloseDuration": self.close,
                                        "cameraMoveToBottlePos": [0, r(by + 2.6), -10], "cameraMoveToBottleSpeed": 0.8,
                                        "cameraZoomInBottleDepth": 4.5, "cameraZoomInBottleSpeed": 0.8,
                                        "cameraAwayFromBottlePos": [0, r(by + 8.5), -10], "cameraAwayFromBottleSpeed": 1.0,
                                        "cameraZoomOutFromBottleDepth": 9.5, "cameraZoomOutFromBottleSpeed": 1.0}}
        root = {"name": self.name, "components": [
            {"type": "StageManager", "gimmickInitController": ".", "generaterView": "Generator"},
            setting,
            {"type": "GimmickInitializeController", "rateUpBoxViews": self.box_views, "cameraLineViews": self.line_views}],
            "children": [
                self.generator,
                {"prefab": "prefabs/main_camera", "components": [{"type": "InGameManager", "bottleController": "Bottle"}]},
                {"prefab": "prefabs/bottle", "transform": {"position": [0, r(by), 0]}},
                {"name": "Course", "tag": "Course", "components": [
                    {"type": "CourseObjectController", "view": "Course"},
                    {"type": "CourseObjectView", "inGameObj": "Course/InGame", "resultGameObj": "Course/Result"}],
                 "children": [{"name": "InGame", "children": self.course},
                              {"name": "Result", "active": False, "children": self.result}]}]}
        # A backdrop behind the course: the channel and the lane read as spaces against the sky.
        height = TOP - (by - 0.5)
        self.course.insert(0, {"name": "Backdrop", "transform": {"position": [0, r((TOP + by - 0.5) / 2), 1.0],
                                                                  "scale": [r(2 * INNER), r(height), 0.2]},
                               "components": [{"type": "MeshRenderer", "mesh": "Box", "material": "materials/backdrop"}]})
        path = os.path.join(STAGES, self.name.lower() + ".json")
        with open(path, "w") as f:
            f.write(dump(root) + "\n")
        return path


def dump(value, indent=0):
    """JSON with one object per line where it fits: readable diffs, short files."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 120 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + dump(v, indent + 2) for v in value) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


# ---------------------------------------------------------------------------------------------
# The stages, easy to hard. C is the main channel's centre; coordinates are for the lane on the
# right and mirror with the stage.

C = MAIN_MID


def stage1():
    st = Stage("Stage1")
    st.opening(6, -9.0)
    st.box(C, -4.0, "Up", 2, "Point01")
    st.funnel(-6.5, -8.5, 3.2)
    st.box(C, -10.0, "Up", 3, "Point02")
    st.line(-13.0, "Point02", 20, -20.0)
    by = -27.0
    st.finish(by, ledge_pairs=6)
    return st.write(denom=70, ruby_denom=4, start=20, max_in_bottle=110)


def stage2():
    st = Stage("Stage2")
    st.top(rope_y=2.0)
    st.funnel(0.5, -2.5, 3.4)
    st.line(-3.0, "Point01", 6, -9.0)
    st.box(C, -4.2, "Up", 4, "Point01", slide=(C - 0.8, C + 0.8, 0.01))
    st.seg(-INNER, -7.0, -1.2, -9.6)
    st.box(0.6, -11.3, "Up", 2, "Point02")
    st.line(-13.5, "Point02", 30, -20.5)
    by = -28.0
    st.finish(by, ledge_pairs=6)
    return st.write(denom=95, ruby_denom=5, start=20, max_in_bottle=200)


def stage3():
    st = Stage("Stage3", mirror=True)
    st.opening(6, -9.0)
    st.box(C, -4.0, "Up", 3, "Point01")
    st.triangle(C, -7.4, 1.4, C - 1.6, C + 1.6)
    st.fork(-10.8, ("Minus", 12, "Point02"), ("Up", 5, "Point03"), splitter_above=1.4)
    st.line(-13.5, "Point02", 30, -21.0)
    st.wedges(-18.0)
    by = -30.0
    st.finish(by, ledge_pairs=6)
    return st.write(denom=110, ruby_denom=6, start=20, max_in_bottle=260)


def stage4():
    st = Stage("Stage4")
    st.opening(4, -11.0)
    st.box(C, -4.0, "Up", 2, "Point01")
    st.rope(C, -8.5)
    st.funnel(-10.0, -12.3, 3.2)
    st.box(C, -13.8, "Up", 5, "Point02")
    st.line(-16.5, "Point02", 40, -23.5)
    st.wedges(-20.0)
    by = -31.0
    st.finish(by, ledge_pairs=8)
    return st.write(denom=140, ruby_denom=6, start=20, max_in_bottle=330)


def stage5():
    st = Stage("Stage5", mirror=True)
    st.opening(6, -10.0)
    st.box(C, -4.0, "Up", 3, "Point01")
    st.slider(C, -7.2, 2.0, C - 2.0, C + 2.0, speed=0.03)
    st.fork(-11.0, ("Minus", 15, "Point02"), ("Up", 4, "Point03"), splitter_above=1.4)
    st.line(-14.0, "Point02", 30, -21.5)
    st.funnel(-16.5, -18.8, 3.2)
    st.box(C, -20.3, "Up", 2, "Point04", slide=(C - 0.8, C + 0.8, 0.01))
    st.line(-23.5, "Point03", 80, -30.0)
    by = -37.0
    st.finish(by, ledge_pairs=6)
    return st.write(denom=200, ruby_denom=8, start=20, max_in_bottle=420)


def stage6():
    st = Stage("Stage6")
    st.opening(4, -11.0)
    st.box(C, -4.0, "Up", 2, "Point01")
    st.rope(C, -8.5)
    st.side_pits(-11.5)
    st.box(C, -13.2, "Up", 4, "Point02")
    st.line(-15.5, "Point02", 30, -22.5)
    st.slider(C, -17.5, 2.0, C - 2.0, C + 2.0, speed=0.03)
    st.funnel(-19.0, -21.3, 3.2)
    st.box(C, -22.8, "Up", 2, "Point03", slide=(C - 0.8, C + 0.8, 0.015))
    st.line(-25.0, "Point03", 60, -32.0)
    st.triangle(C, -28.5, 1.3, C - 1.8, C + 1.8, speed=0.01)
    by = -40.0
    st.finish(by, ledge_pairs=8)
    return st.write(denom=200, ruby_denom=8, start=20, max_in_bottle=480)


def stage7():
    st = Stage("Stage7", mirror=True)
    st.opening(4, -11.0)
    st.box(C, -4.0, "Up", 2, "Point01")
    st.rope(C, -8.5)
    st.funnel(-10.0, -12.3, 3.2)
    st.box(C, -13.8, "Up", 3, "Point02")
    st.line(-16.0, "Point02", 20, -24.0)
    st.rope(C, -20.5)
    st.fork(-24.5, ("Up", 4, "Point03"), ("Minus", 20, "Point04"), splitter_above=1.7)
    st.line(-27.0, "Point03", 60, -34.5)
    st.wedges(-30.0)
    by = -43.0
    st.finish(by)
    return st.write(denom=160, ruby_denom=8, start=15, max_in_bottle=420)


def stage8():
    st = Stage("Stage8")
    st.opening(6, -10.0)
    st.box(C, -4.0, "Up", 10, "Point01", slide=(C - 0.8, C + 0.8, 0.02))
    st.triangle(C - 1.6, -7.6, 1.3, C - 2.3, C + 0.3, speed=0.02)
    st.rope(C, -10.5)
    st.side_pits(-13.5)
    st.line(-14.5, "Point02", 30, -22.0)
    st.fork(-18.0, ("Up", 3, "Point02"), ("Minus", 15, "Point03"))
    st.funnel(-21.0, -23.3, 3.2)
    st.box(C, -24.8, "Up", 2, "Point04", slide=(C - 0.8, C + 0.8, 0.015))
    st.line(-27.0, "Point03", 100, -35.0)
    st.triangle(C, -31.0, 1.3, C - 1.8, C + 1.8, speed=0.015)
    by = -44.0
    st.finish(by, ledge_pairs=8)
    return st.write(denom=180, ruby_denom=10, start=15, max_in_bottle=520)


def stage9():
    st = Stage("Stage9", mirror=True)
    st.opening(4, -11.0)
    st.box(C, -4.0, "Up", 3, "Point01")
    st.rope(C, -8.5)
    st.triangle(C - 1.5, -11.2, 1.2, C - 2.4, C + 1.0, speed=0.025)
    st.triangle(C + 1.5, -12.6, 1.2, C - 1.0, C + 2.4, speed=0.025, flip=True)
    st.funnel(-13.5, -15.3, 3.2)
    st.box(C, -16.8, "Up", 8, "Point02", slide=(C - 0.8, C + 0.8, 0.02))
    st.line(-18.5, "Point02", 30, -27.0)
    st.rope(C, -23.5)
    st.side_pits(-26.5)
    st.box(C, -28.3, "Minus", 30, "Point03")
    st.line(-30.5, "Point03", 80, -38.5)
    st.funnel(-32.5, -34.8, 3.2)
    st.box(C, -36.3, "Up", 2, "Point04")
    by = -47.0
    st.finish(by)
    return st.write(denom=225, ruby_denom=10, start=15, max_in_bottle=600)


def stage10():
    st = Stage("Stage10")
    st.opening(4, -11.0)
    st.box(C, -4.0, "Up", 2, "Point01", slide=(C - 0.8, C + 0.8, 0.02))
    st.rope(C, -8.5)
    st.side_pits(-11.5)
    st.box(C, -13.2, "Up", 5, "Point02")
    st.slider(C, -15.6, 2.0, C - 2.0, C + 2.0, speed=0.03)
    st.line(-17.0, "Point02", 30, -25.0)
    st.rope(C, -22.5)
    st.triangle(C, -25.0, 1.3, C - 1.8, C + 1.8, speed=0.02)
    st.line(-26.0, "Point03", 40, -34.0)
    st.fork(-29.3, ("Minus", 30, "Point03"), ("Up", 4, "Point04"))
    st.line(-38.5, "Point04", 120, -46.0)
    st.wedges(-41.5)
    by = -54.0
    st.finish(by)
    return st.write(denom=150, ruby_denom=8, start=15, max_in_bottle=700)


STAGES_IN_ORDER = (stage1, stage2, stage3, stage4, stage5, stage6, stage7, stage8, stage9, stage10)

if __name__ == "__main__":
    for make in STAGES_IN_ORDER:
        print(make())
