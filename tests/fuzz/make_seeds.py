#!/usr/bin/env python3
"""Writes the scene fuzzer's large seeds into a folder: piles of colliders, countless texts,
settings at their extremes and files of countless misspellings, each at or past a limit of
scenes/README.md, so the fuzzer starts from the inputs that once hung, crashed or crawled.

    python3 tests/fuzz/make_seeds.py fuzz-corpus
"""
import json
import math
import os
import sys


def outline(corners, inner=1.0):
    return [[round((inner if i % 2 else 1.0) * math.cos(2 * math.pi * i / corners), 4),
             round((inner if i % 2 else 1.0) * math.sin(2 * math.pi * i / corners), 4)]
            for i in range(corners)]


def scene(objects, **more):
    return dict(objects=objects, **more)


def seeds():
    circle64 = {"shape": "Polygon", "points": outline(64)}
    star = {"shape": "Polygon", "points": outline(10, 0.4)}
    # Just past a budget: refused while the file is read, before any work is done.
    yield "pile-circles", scene([{"body": {}, "colliders": [circle64]} for _ in range(14)])
    yield "pile-stars", scene([{"body": {}, "colliders": [star]} for _ in range(128)])
    # Piles built from a template of many pieces placed many times: a small file, a large scene.
    trigger = {"shape": "Circle", "radius": 1, "isTrigger": True}
    yield "pile-triggers", scene([{"template": "Pile"} for _ in range(9)],
                                 templates={"Pile": {"body": {}, "colliders": [trigger] * 255}})
    yield "pile-statics", scene([{"body": {}, "colliders": [{"shape": "Circle"}]}] +
                                [{"template": "Row", "position": [0, 3 * k]} for k in range(32)],
                                templates={"Row": {"children": [
                                    {"position": [3 * i, 0], "colliders": [{"shape": "Circle"}]}
                                    for i in range(64)]}})
    # Just inside the budgets: these load and play.
    yield "near-pairs", scene([{"body": {"gravityScale": 0}, "colliders": [
        {"shape": "Circle", "radius": 1}]} for _ in range(120)])
    yield "near-pieces", scene([{"body": {}, "colliders": [{"shape": "Circle"}]}] +
                               [{"template": "Row", "position": [0, 3 * k]} for k in range(20)],
                               templates={"Row": {"children": [
                                   {"position": [3 * i, 0], "colliders": [{"shape": "Box"}]}
                                   for i in range(100)]}})
    yield "emitter-rate", scene([{"emitter": {"rate": 2e9, "looping": True,
                                              "playOnAwake": True}}])
    yield "emitters", scene([{"emitter": {"rate": 1000, "burst": 96, "lifetime": 5,
                                          "looping": True, "playOnAwake": True}}
                             for _ in range(200)])
    yield "torpedoes", scene([{"components": [{"type": "TorpedoLayer",
                                               "maxTorpedoes": 2147483647}]}])
    yield "extra-speed", scene([{"components": [{"type": "PowerupManager",
                                                 "extraSpeedLength": -1}]}])
    yield "texts", scene([{"position": [640, 30 * i], "text": {"text": "W" * 250}}
                          for i in range(17)])
    yield "near-texts", scene([{"position": [640, 30 * i], "text": {"text": "W" * 200}}
                               for i in range(20)])
    yield "text-long", scene([{"text": {"text": "W" * 257}}])
    # Countless misspellings, as many as fit the fuzzer's largest input: loading stays linear.
    yield "missing-templates", scene([{"template": "M%d" % i} for i in range(3000)],
                                     templates={"T%d" % i: {} for i in range(3000)})
    yield "unknown-overrides", scene([{"template": "Row", "overrides": {
        "gone%d" % i: {"active": False} for i in range(2500)}}],
        templates={"Row": {"id": "row", "children": [{"id": "c%d" % i} for i in range(1000)]}})
    # 2,000 window-sized pictures: they load, and a frame draws only what fits its budget.
    yield "screens", scene([{"template": "Screens"} for _ in range(20)],
                           templates={"Screens": {"children": [
                               {"image": {"sprite": "panel", "size": [1280, 720]}}] * 100}})
    yield "sound", scene([{"audio": {"clip": "explosoin", "playOnAwake": True}}])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "fuzz-corpus"
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds():
        with open(os.path.join(folder, "seed-%s.json" % name), "w") as f:
            json.dump(data, f, separators=(",", ":"))


if __name__ == "__main__":
    main()
