#!/usr/bin/env python3
"""Writes the bundled story: assets/ostmere.scene.json, assets/catalogue.json and the
pictures under assets/textures/. Everything is drawn here from simple shapes, so the
assets are our own and reproducible: run this script again after changing it. The rooms'
labels need Pillow (Debian python3-pil) and the DejaVu Sans font."""

import json
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
TEXTURES = os.path.join(ROOT, "textures")

# ---------------------------------------------------------------- pictures


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, y = 0 at the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(TEXTURES, name), "wb") as out:
        out.write(png)
    return "textures/" + name


def shape_picture(name, color, shape="box", size=128, accent=None):
    """A flat shape with a lighter rim, its edges anti-aliased: each pixel's alpha is the share
    of SUBSAMPLES x SUBSAMPLES points inside the shape, its colour theirs."""
    r, g, b = color
    accent = accent or (255 - r // 2, 255 - g // 2, 255 - b // 2)
    inside_of = {"box": lambda u, v: max(abs(u), abs(v)) < 0.9,
                 "disc": lambda u, v: u * u + v * v < 0.8,
                 "tall": lambda u, v: abs(u) < 0.45 and abs(v) < 0.95,
                 "wide": lambda u, v: abs(u) < 0.95 and abs(v) < 0.5,
                 "ring": lambda u, v: 0.5 < u * u + v * v < 0.85,
                 "full": lambda u, v: max(abs(u), abs(v)) < 0.98}[shape]
    def rim(u, v):
        return max(abs(u), abs(v)) > 0.8 or (u * u + v * v > 0.7 and shape in ("disc", "ring"))
    steps = [(k + 0.5) / SUBSAMPLES for k in range(SUBSAMPLES)]
    def pixel(x, y):
        hits = []
        for dy in steps:
            for dx in steps:
                u, v = (x + dx) / size * 2 - 1, (y + dy) / size * 2 - 1
                if inside_of(u, v):
                    hits.append(accent if rim(u, v) else color)
        if not hits:
            return (0, 0, 0, 0)
        mean = [sum(c[i] for c in hits) // len(hits) for i in range(3)]
        return (*mean, 255 * len(hits) // (SUBSAMPLES * SUBSAMPLES))
    return write_png(name, size, size, pixel)


SUBSAMPLES = 3


def noise_picture(name, size=64, seed=7):
    rng = random.Random(seed)
    cells = [[rng.random() for _ in range(9)] for _ in range(9)]
    def smooth(x, y):
        fx, fy = x / size * 8, y / size * 8
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        a = cells[iy][ix] * (1 - tx) + cells[iy][ix + 1] * tx
        b = cells[iy + 1][ix] * (1 - tx) + cells[iy + 1][ix + 1] * tx
        return a * (1 - ty) + b * ty
    def pixel(x, y):
        n = int(smooth(x, y) * 255)
        return (n, n, n, 255)
    return write_png(name, size, size, pixel)


def soft_disc_picture(name, size=64):
    """White, opaque in the middle and fading to clear at the rim of the inscribed circle."""
    def pixel(x, y):
        r = math.hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)
        fade = min(max((1.0 - r) / 0.45, 0.0), 1.0)
        return (255, 255, 255, int(255 * fade * fade * (3 - 2 * fade)))
    return write_png(name, size, size, pixel)


def panorama_picture(name):
    def pixel(x, y):
        t = y / 127
        return (int(40 + 60 * (1 - t)), int(30 + 40 * (1 - t)), int(60 + 90 * (1 - t)), 255)
    return write_png(name, 256, 128, pixel)


def overlay_picture(name, azimuth, polar):
    """An equirectangular overlay of the whole panorama, transparent but for a round label at
    (azimuth, polar angle from straight up) in degrees: the overlay hit test reads its alpha."""
    width, height = 512, 256
    cx, cy, radius = azimuth / 360 * width, polar / 180 * height, 7
    def pixel(x, y):
        inside = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 < radius * radius
        return (250, 220, 90, 255) if inside else (0, 0, 0, 0)
    return write_png(name, width, height, pixel)


# ---------------------------------------------------------------- room panoramas

PANORAMA_SIZE = (2048, 1024)
SUPERSAMPLE = 2  # rooms are drawn at this many times the size and shrunk, for smooth edges
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


class Shape:
    """A box room around the viewer: walls `half` metres away on four sides, the floor `eye`
    metres below the eye and the ceiling `height` metres above the floor. Both the room's
    panorama and the places of its props come from this one geometry, and the renderer draws
    the room as this box, so a prop stands at its painted wall also in stereo."""

    def __init__(self, half, height, eye):
        self.half, self.height, self.eye = half, height, eye

    def wall_distance(self, yaw):
        """Horizontal distance from the eye to the wall seen at yaw (degrees)."""
        y = math.radians(yaw)
        return self.half / max(abs(math.sin(y)), abs(math.cos(y)))

    def distance(self, yaw, pitch):
        """Distance along the line of sight at (yaw, pitch) to the wall, floor or ceiling; pitch
        in degrees, positive looking down."""
        p = math.radians(pitch)
        reach = self.wall_distance(yaw) / max(math.cos(p), 1e-6)
        if p > 0:
            reach = min(reach, self.eye / math.sin(p))
        elif p < 0:
            reach = min(reach, (self.height - self.eye) / -math.sin(p))
        return reach

    def pitch_of(self, yaw, height):
        """Pitch (degrees, down positive) of the point of the wall at yaw, `height` m above the floor."""
        return math.degrees(math.atan2(self.eye - height, self.wall_distance(yaw)))


# Each room lies inside those that can be on while it shows (SHOW_WALLS switches on the walls
# of every lit room, also of rooms the story has left or not reached): the corridor inside the
# kitchen inside the cell inside the living room, floors a centimetre apart.
SHAPES = {"RoomBetween": Shape(1.2, 2.5, 1.6), "RoomKitchen": Shape(1.9, 2.6, 1.61),
          "RoomCell": Shape(2.0, 2.65, 1.62), "RoomLiving": Shape(2.8, 2.75, 1.63)}
LIVING_SHAPE, KITCHEN_SHAPE = SHAPES["RoomLiving"], SHAPES["RoomKitchen"]
CELL_SHAPE, BETWEEN_SHAPE = SHAPES["RoomCell"], SHAPES["RoomBetween"]


class Room:
    """An equirectangular picture of a box room around the viewer, as the renderer maps it:
    u = (yaw + 180) / 360 turning right, rows from straight up (pitch -90) to straight down.
    Shapes on the walls are given in yaw degrees and metres above the floor, so that they bend
    with the walls as a viewer would see them."""

    def __init__(self, shape, ceiling, wall, floor):
        from PIL import Image, ImageDraw
        self.shape = shape
        self.width, self.rows = PANORAMA_SIZE[0] * SUPERSAMPLE, PANORAMA_SIZE[1] * SUPERSAMPLE
        self.image = Image.new("RGBA", (self.width, self.rows))
        self.draw = ImageDraw.Draw(self.image)
        for x in range(self.width):
            top, bottom = self.row(x, shape.height), self.row(x, 0.0)
            self.draw.line([(x, 0), (x, top)], fill=ceiling)
            self.draw.line([(x, top), (x, bottom)], fill=wall)
            self.draw.line([(x, bottom), (x, self.rows)], fill=floor)
        for corner in (45, 135, 225, 315):
            self.on_wall(corner - 0.4, corner + 0.4, 0.0, shape.height, shade(wall, 0.7))

    def yaw_of(self, x):
        return (x + 0.5) / self.width * 360.0 - 180.0

    def x_of(self, yaw):
        return int(((yaw + 180.0) % 360.0) / 360.0 * self.width)

    def row(self, x, height):
        return self.row_of_pitch(self.shape.pitch_of(self.yaw_of(x), height))

    def row_of_pitch(self, pitch):
        return int((0.5 + pitch / 180.0) * self.rows)

    def columns(self, yaw_from, yaw_to):
        start, count = self.x_of(yaw_from), int((yaw_to - yaw_from) / 360.0 * self.width)
        return [(start + step) % self.width for step in range(max(count, 1))]

    def on_wall(self, yaw_from, yaw_to, low, high, color):
        for x in self.columns(yaw_from, yaw_to):
            self.draw.line([(x, self.row(x, high)), (x, self.row(x, low))], fill=color)

    def framed(self, yaw_from, yaw_to, low, high, color, frame):
        self.on_wall(yaw_from - 1.0, yaw_to + 1.0, low - 0.06, high + 0.06, frame)
        self.on_wall(yaw_from, yaw_to, low, high, color)

    def opening(self, yaw_from, yaw_to, pitch_from, pitch_to, frame):
        """A hole through to the sky (pitch in degrees, up negative), framed."""
        def corners(margin):
            return [self.x_of(yaw_from) - margin, self.row_of_pitch(pitch_from) - margin,
                    self.x_of(yaw_to) + margin, self.row_of_pitch(pitch_to) + margin]
        self.draw.rectangle(corners(8 * SUPERSAMPLE), fill=frame)
        self.draw.rectangle(corners(0), fill=CLEAR)

    def label(self, yaw, height, text, size=34, color=(40, 30, 25, 255)):
        from PIL import ImageFont
        font = ImageFont.truetype(FONT, size * SUPERSAMPLE)
        x, y = self.x_of(yaw), self.row(self.x_of(yaw), height)
        for wrap in (-self.width, 0, self.width):  # a label on the seam shows whole
            self.draw.text((x + wrap, y), text, font=font, fill=color, anchor="mm")

    def save(self, name):
        from PIL import Image
        # Box filtering keeps a window's clear texels clear where no wall is mixed in.
        small = self.image.convert("RGBa").resize(PANORAMA_SIZE, Image.BOX).convert("RGBA")
        small.save(os.path.join(TEXTURES, name), optimize=True)
        return "textures/" + name


def shade(color, factor):
    return tuple(int(c * factor) for c in color[:3]) + (255,)


CLEAR = (0, 0, 0, 0)


# Things both painted and stood in the rooms, in yaw degrees and metres above the floor.
LIVING_TABLE = {"yaw_from": -60, "yaw_to": -25, "top": 0.7}
PHONE_YAW = -40
SOFA = {"yaw": 180, "width": 2.0, "height": 0.85, "depth": 0.45}
COUNTER = {"yaw": -17.5, "width": 2.0, "height": 0.9, "depth": 0.3}
BED = {"yaw": -90, "width": 1.9, "height": 0.55, "depth": 0.9}
CELL_DOOR = {"width": 0.8, "height": 2.0}  # in the middle of the wall straight ahead


def living_room_picture():
    room = Room(LIVING_SHAPE, (225, 220, 205, 255), (196, 170, 130, 255), (120, 85, 55, 255))
    room.on_wall(-180, 180, 0.0, 0.12, (90, 65, 45, 255))  # skirting
    room.opening(-170, -130, -45, -15, (245, 245, 240, 255))  # the window of the view
    room.label(-150, 1.6, "raam")
    room.opening(5, 35, -52, -28, (240, 240, 235, 255))  # a skylight towards the stars
    room.on_wall(25, 55, 0.0, 0.6, (110, 80, 60, 255))  # the TV cabinet
    room.label(40, 0.3, "tv-kast", color=(235, 225, 210, 255))
    room.label(SOFA["yaw"], 1.15, "bank")  # the sofa itself stands in front as a sprite
    room.framed(LIVING_TABLE["yaw_from"], LIVING_TABLE["yaw_to"], 0.0, LIVING_TABLE["top"],
                (150, 110, 75, 255), (110, 80, 55, 255))
    room.label(-53, 0.85, "tafel")
    room.framed(-115, -80, 0.0, 2.0, (150, 115, 80, 255), (100, 75, 50, 255))  # the cupboard
    room.label(-97, 2.15, "kast")
    room.framed(110, 150, 0.0, 1.0, (165, 130, 95, 255), (110, 85, 60, 255))  # the sideboard
    room.framed(88, 104, 0.0, 2.1, (130, 95, 65, 255), (90, 65, 45, 255))  # the door
    room.label(-20, 2.45, "WOONKAMER", size=48)
    return room.save("room_living.png")


def kitchen_picture():
    room = Room(KITCHEN_SHAPE, (235, 235, 230, 255), (215, 225, 220, 255), (170, 170, 160, 255))
    # Tiles on the wall above the counter, which stands in front as a sprite.
    centre = KITCHEN_SHAPE.half * math.tan(math.radians(COUNTER["yaw"]))
    tiles_from, tiles_to = (math.degrees(math.atan2(centre + side * COUNTER["width"] / 2, KITCHEN_SHAPE.half))
                            for side in (-1, 1))
    for row in range(9):
        room.on_wall(tiles_from, tiles_to, 0.9 + row * 0.1, 0.92 + row * 0.1, (190, 205, 200, 255))
    room.framed(-60, -45, 1.4, 2.0, (200, 200, 195, 255), (150, 150, 145, 255))  # the cupboards
    room.framed(-40, -25, 1.4, 2.0, (200, 200, 195, 255), (150, 150, 145, 255))
    room.framed(45, 85, 1.0, 2.2, (150, 185, 220, 255), (245, 245, 245, 255))  # the window
    room.label(65, 0.8, "raam")
    room.framed(125, 150, 0.0, 1.9, (235, 235, 240, 255), (170, 170, 175, 255))  # the fridge
    room.label(137, 2.05, "koelkast")
    room.framed(-150, -115, 0.0, 0.75, (150, 110, 70, 255), (110, 80, 50, 255))  # the table
    room.label(-132, 0.95, "tafel")
    room.framed(175, 195, 0.0, 2.1, (170, 130, 90, 255), (120, 90, 60, 255))  # the door
    room.label(100, 2.35, "KEUKEN", size=48)
    return room.save("room_kitchen.png")


def cell_picture():
    room = Room(CELL_SHAPE, (150, 150, 150, 255), (175, 175, 170, 255), (110, 110, 110, 255))
    for row in range(14):  # concrete blocks
        room.on_wall(-180, 180, row * 0.2, row * 0.2 + 0.015, (155, 155, 150, 255))
    # The doorway, dark behind the door that stands in it as a sprite.
    door_yaw = math.degrees(math.atan2(CELL_DOOR["width"] / 2, CELL_SHAPE.half))
    room.framed(-door_yaw, door_yaw, 0.0, CELL_DOOR["height"], (28, 28, 32, 255), (70, 70, 80, 255))
    room.label(0, CELL_DOOR["height"] + 0.2, "deur")
    room.framed(170, 190, 2.0, 2.4, (120, 160, 210, 255), (60, 60, 60, 255))  # the barred window
    for bar in range(4):
        room.on_wall(172 + bar * 5, 173 + bar * 5, 2.0, 2.4, (60, 60, 60, 255))
    room.framed(100, 115, 0.0, 0.45, (220, 220, 220, 255), (150, 150, 150, 255))  # the toilet
    room.label(-150, 1.6, "CEL", size=48)
    return room.save("room_cell.png")


def between_picture():
    room = Room(BETWEEN_SHAPE, (25, 22, 35, 255), (45, 40, 60, 255), (30, 27, 40, 255))
    for yaw in (-90, 90):
        room.framed(yaw - 12, yaw + 12, 0.0, 2.1, (70, 60, 80, 255), (35, 30, 45, 255))  # doors
    room.label(0, 1.6, "GANG", size=48, color=(150, 140, 170, 255))
    room.label(180, 1.6, "GANG", size=48, color=(150, 140, 170, 255))
    return room.save("room_between.png")


# ---------------------------------------------------------------- scene helpers

RADIUS = 4.0
INTERACTIVE_LAYER_MASK = (1 << 8) | (1 << 10)


def placed(yaw, pitch=0.0, radius=RADIUS):
    """Position and rotation of a picture around the viewer, facing away from the eye."""
    y, p = math.radians(yaw), math.radians(pitch)
    position = [round(radius * math.cos(p) * math.sin(y), 4), round(-radius * math.sin(p), 4),
                round(radius * math.cos(p) * math.cos(y), 4)]
    return {"position": position, "rotation": [pitch, yaw, 0]}


PROP_INSET = 0.05  # metres between a prop and the wall behind it
VOID_INSET = 0.02  # a void opens in the wall itself, behind the props


def at_wall(shape, yaw, pitch, size=(1, 1, 1), inset=PROP_INSET, radius=RADIUS):
    """A picture hung on the wall seen at (yaw, pitch): parallel to that wall, `inset` metres in
    front of it, its middle where that line of sight meets the wall, and as large as a picture
    of `size` metres facing the viewer at `radius` (so it fills about the same part of the view)."""
    distance = shape.distance(yaw, pitch)
    assert abs(distance * math.cos(math.radians(pitch)) - shape.wall_distance(yaw)) < 1e-6, "not on a wall"
    wall = round(yaw / 90.0) * 90.0
    # Drawn in along the line of sight, so the picture stays exactly where the viewer sees it.
    facing_wall = math.cos(math.radians(pitch)) * math.cos(math.radians(yaw - wall))
    placement = placed(yaw, pitch, distance - inset / facing_wall)
    placement["rotation"] = [0, wall, 0]
    placement["scale"] = [round(c * distance / radius, 4) for c in size]
    return placement


def against_wall(shape, yaw, width, height, depth):
    """A flat upright picture of a thing on the floor against the wall seen at yaw: parallel to
    that wall, its front `depth` metres out from it, `width` by `height` metres."""
    wall = round(yaw / 90.0) * 90.0
    along, out, w = shape.half * math.tan(math.radians(yaw - wall)), shape.half - depth, math.radians(wall)
    return {"position": [round(along * math.cos(w) + out * math.sin(w), 4), round(height / 2 - shape.eye, 4),
                         round(-along * math.sin(w) + out * math.cos(w), 4)],
            "rotation": [0, wall, 0], "scale": [width, height, 1]}


def standing(shape, yaw, height, out):
    """An upright picture at yaw, `out` metres in front of the wall, its bottom `height` metres
    below its middle resting on the floor."""
    placement = placed(yaw, 0.0, shape.wall_distance(yaw) - out)
    placement["position"][1] = round(height - shape.eye, 4)
    return placement


def below(parent, child):
    """The placement under an upright parent (rotation [0, yaw, 0]) of an upright child with the
    same yaw, both given around the viewer."""
    w = math.radians(parent["rotation"][1])
    scale = parent.get("scale", [1, 1, 1])
    d = [c - p for c, p in zip(child["position"], parent["position"])]
    local = [d[0] * math.cos(w) - d[2] * math.sin(w), d[1], d[0] * math.sin(w) + d[2] * math.cos(w)]
    return {"position": [round(v / k, 4) for v, k in zip(local, scale)], "rotation": [0, 0, 0],
            "scale": [round(v / k, 4) for v, k in zip(child.get("scale", [1, 1, 1]), scale)]}


def ref(path, component=None):
    value = {"ref": path}
    if component:
        value["component"] = component
    return value


def obj(name, components=(), children=(), **extra):
    value = {"name": name}
    value.update(extra)
    if components:
        value["components"] = list(components)
    if children:
        value["children"] = list(children)
    return value


def comp(kind, **fields):
    value = {"type": kind}
    value.update(fields)
    return value


def sprite_renderer(texture, order=0, material="SpritePlus", color=None):
    fields = {"Sprite": {"sprite": texture}, "SortingOrder": order, "Material": {"material": material}}
    if color:
        fields["Color"] = color
    return comp("SpriteRenderer", **fields)


def story_sprite(texture, states, element_id=None, paint=None, animation="FADE", material=None, **extra):
    fields = {"ShowStates": states, "AnimationType": animation, "ShowDuration": 1.0, "HideDuration": 1.0,
              "BaseLayer": {"texture": texture}}
    if element_id:
        fields["Id"] = element_id
    if paint:
        fields["PaintLayer"] = {"texture": paint}
        fields["PaintDissolveTexture"] = {"texture": "textures/noise.png"}
    if animation == "DISSOLVE":
        fields["DissolveTexture"] = {"texture": "textures/noise.png"}
    fields.update(extra)
    return comp("SpriteBehaviour", **fields)


def gaze_button(button_id, locked=True, **extra):
    fields = {"Id": button_id, "Locked": locked}
    fields.update(extra)
    return comp("GazeButton", **fields)


def collider(width=1.0, height=1.0):
    return comp("BoxCollider", Size=[width, height, 0.1])


LIVING = ["START", "STORY_INTRO", "STORY_LIVING_ROOM", "STORY_LIVING_ROOM_END"]
KITCHEN = ["STORY_KITCHEN", "STORY_KITCHEN_WIFE", "STORY_KITCHEN_POLICE"]
BETWEEN = ["STORY_BETWEEN_LIVINGROOM_AND_KITCHEN", "STORY_BETWEEN_KITCHEN_AND_CELL"]
CELL = ["STORY_CELL", "STORY_CELL_DOOR_OPEN", "STORY_CELL_LEAVE", "STORY_END_KELTO", "STORY_END",
        "STORY_END_KELTO2"]

SELLABLES = [  # (button id, yaw, colour, shape, unlock delay)
    ("lamp", -95, (240, 200, 90), "tall", 0.0),
    ("vaas", -125, (90, 160, 220), "disc", 1.0),
    ("schilderij", 125, (200, 90, 90), "box", 2.0),
    ("radio", 155, (120, 200, 120), "wide", 3.0),
]

# Clip lengths in seconds; narration fits between the story's cues, ambience loops.
CLIPS = {
    "scene1_het_is_al_twee_uur": 14, "scene2_wat_is_dit_verschikkelijk": 10, "scene3_wat_ben_ik_opgejaagd": 12,
    "scene4_die_boot": 6, "scene5_hoe_kom_ik_aan": 7, "scene6_kelto_midden_in_de_nacht": 11,
    "scene7_wat_een_gezeik": 15, "scene8_zo_alles_in_de_schuur": 30, "scene10_eet_maar_mandarijntje": 15,
    "scene11_kelto_doe_deur_open": 9, "scene12_mama_komt_tussen_ons_in": 20, "scene13_wat_doe_ik_hier": 40,
    "scene14_de_medicijnen_helpen_wel": 16, "scene15_hoi_kelto_wij_zijn_het": 8, "scene16_het_spijt_me_zo": 8,
    "scene17_lieverd_het_is_ontzetted_en_scene_18_het_was_zo_bizar": 25, "scene_politie": 12,
    "kelto_eind": 18, "piano_muziek": 60, "eindmuziek": 70, "TV_aan": 1.5, "TV_news_item": 90,
    "kloppen_deur": 3, "cel_deur_openen": 2.5, "cel_deur_dichtslaan": 2, "time_warp": 10, "scream": 2.5,
}
# What each narration clip says, for its captions and its voice; ids keep their old spelling.
WORDS = {
    "scene1_het_is_al_twee_uur": "Het is al twee uur.",
    "scene2_wat_is_dit_verschikkelijk": "Wat is dit verschrikkelijk.",
    "scene3_wat_ben_ik_opgejaagd": "Wat ben ik opgejaagd.",
    "scene4_die_boot": "Die boot!",
    "scene5_hoe_kom_ik_aan": "Hoe kom ik aan...",
    "scene6_kelto_midden_in_de_nacht": "Kelto, midden in de nacht.",
    "scene7_wat_een_gezeik": "Wat een gezeik.",
    "scene8_zo_alles_in_de_schuur": "Zo, alles in de schuur.",
    "scene10_eet_maar_mandarijntje": "Eet maar, mandarijntje.",
    "scene11_kelto_doe_deur_open": "Kelto, doe deur open!",
    "scene12_mama_komt_tussen_ons_in": "Mama komt tussen ons in.",
    "scene13_wat_doe_ik_hier": "Wat doe ik hier?",
    "scene14_de_medicijnen_helpen_wel": "De medicijnen helpen wel.",
    "scene15_hoi_kelto_wij_zijn_het": "Hoi Kelto, wij zijn het.",
    "scene16_het_spijt_me_zo": "Het spijt me zo.",
    "scene17_lieverd_het_is_ontzetted_en_scene_18_het_was_zo_bizar":
        "Lieverd, het is ontzettend. En het was zo bizar.",
    "scene_politie": "Politie!",
    "kelto_eind": "Kelto, eind.",
}
LOOPING = ["clock_tick", "breath_frantic", "heartbeat_normal", "heartbeat_fast", "vogels_fluiten",
           "cel_next_door", "monolith", "void1"]


ROOMS = {"RoomLiving": "room_living.png", "RoomKitchen": "room_kitchen.png", "RoomCell": "room_cell.png",
         "RoomBetween": "room_between.png"}


def catalogue():
    clips = {name: {"length": length, "loop": False} for name, length in CLIPS.items()}
    for name, words in WORDS.items():
        clips[name]["text"] = words
    clips.update({name: {"length": 4.0, "loop": True} for name in LOOPING})
    clips.update({"sell_" + item[0]: {"length": 2.0, "loop": False} for item in SELLABLES})
    sprite_defaults = {"_AppearX": 1, "_AppearY": 1, "_AppearDissolved": 1, "_Reversed": 0, "_Inversed": 0,
                       "_PaintAppear": 0, "_HueRotationRange": 0, "_HueRotationSpeed": 0}
    sprite_vectors = {"_PaintAppearMask_ST": [1, 1, 0, 0], "_DissolveTexture_ST": [1, 1, 0, 0]}
    def sprite_material(shader):
        return {"shader": shader, "floats": dict(sprite_defaults), "vectors": dict(sprite_vectors),
                "colors": {"_Color": [1, 1, 1, 1]}}
    materials = {name: sprite_material(shader) for name, shader in [
        ("SpritePlus", "sprite_plus"), ("SpritePlusPaint", "sprite_plus_paint"), ("SpriteDissolve", "sprite_dissolve"),
        ("SpriteDissolveFix", "sprite_dissolve_fix"), ("SpriteDissolveFixSimple", "sprite_dissolve_fix_simple")]}
    materials.update({
        "Void": {"shader": "void", "floats": {"_VoidAppear": 0, "_Opacity": 1},
                 "colors": {"_Color": [0, 0, 0, 1]}, "vectors": {"_DissolveTexture_ST": [1, 1, 0, 0]},
                 "textures": {"_DissolveTexture": "textures/noise.png"}},
        # The advanced void only fades its opacity, so the shape it drifts stays half appeared.
        "VoidAdvanced": {"shader": "void", "floats": {"_VoidAppear": 0.6, "_Opacity": 0},
                         "colors": {"_Color": [0, 0, 0, 1]}, "vectors": {"_DissolveTexture_ST": [1, 1, 0, 0]},
                         "textures": {"_DissolveTexture": "textures/noise.png"}},
        "DistortionVoid": {"shader": "distortion_void", "floats": {"_StretchY": 5, "_Opacity": 0},
                           "colors": {"_Color": [0, 0, 0, 0]}},
        # A void that stretches by its scale draws its picture unstretched.
        "DistortionVoidScaled": {"shader": "distortion_void", "floats": {"_StretchY": 1, "_Opacity": 0},
                                 "colors": {"_Color": [0, 0, 0, 0]}},
        # The dark behind a distortion void fades out towards its edges.
        "BackWall": {"shader": "ui", "colors": {"_Color": [0, 0, 0, 0]},
                     "textures": {"_MainTex": "textures/soft_disc.png"}},
        "Ticker": {"shader": "unlit_texture", "textures": {"_MainTex": "textures/ticker.png"},
                   "vectors": {"_MainTex_ST": [1, 1, 0, 0]}},
        "ProgressBar": {"shader": "progress_ring", "floats": {"_Progress": 0, "_Opacity": 0},
                        "colors": {"_Color": [1, 1, 1, 1]}},
        "Panorama": {"shader": "panorama", "textures": {"_MainTex": "textures/panorama.png"},
                     "colors": {"_PrimaryOverlayTint": [0, 0, 0, 0], "_SecondaryOverlayTint": [0, 0, 0, 0],
                                "_TertiaryOverlayTint": [0, 0, 0, 0]},
                     "vectors": {"_PrimaryOverlay_ST": [1, 1, 0, 0], "_SecondaryOverlay_ST": [1, 1, 0, 0],
                                 "_TertiaryOverlay_ST": [1, 1, 0, 0]}},
        "Skybox": {"shader": "skybox", "colors": {"_Color": [0, 0, 0, 1]}},
        "UI": {"shader": "ui", "colors": {"_Color": [1, 1, 1, 1]}},
    })
    for name, picture in ROOMS.items():
        materials[name] = {"shader": "room", "colors": {"_Color": [1, 1, 1, 1]},
                           "textures": {"_MainTex": "textures/" + picture}}
    return {"materials": materials, "clips": clips}


# ---------------------------------------------------------------- the rooms


def backdrop(material, pictures, states, lit=True):
    """The room's panorama on the box of its walls, shown in the room's states; a lit room goes
    dark with the light and hides with the walls. The box is drawn from the backdrop's origin,
    the eye the panorama was painted from."""
    shape = SHAPES[material]
    walls = [comp("MeshRenderer", Mesh="BOX", Material={"material": material})]
    if lit:
        walls.append(comp("LightController"))
    return obj("Backdrop", [sprite_renderer(pictures["clear"]), story_sprite(pictures["clear"], states)], children=[
        obj("Walls", walls, position=[0, round(shape.height / 2 - shape.eye, 4), 0],
            scale=[2 * shape.half, shape.height, 2 * shape.half])])


def clock_hand(name, depth, width, length, pictures):
    """A hand turning about the clock's centre: its bar reaches up from the pivot. The bar is a
    sprite of the living room like the face, so it inverts with the face when the light goes
    off and stays readable while the time races in the dark."""
    return obj(name, position=[0, 0, depth], children=[
        obj(name + "Bar", [sprite_renderer(pictures["white"], 4, color=CLOCK_HAND_COLOR),
                           story_sprite(pictures["white"], LIVING)],
            position=[0, length / 2 - 0.03, 0], scale=[width, length, 1])])


CLOCK_HAND_COLOR = [0.1, 0.1, 0.12, 1]


def ticker():
    """On the wall under the TV, about 9 degrees below its middle."""
    return obj("Ticker", [comp("MeshRenderer", Mesh="QUAD", Material={"material": "Ticker"}, Enabled=False),
                          comp("TickerTape")], active=False, scale=[1.4, 0.15, 1],
               position=[0, round(-RADIUS * math.tan(math.radians(9)), 4), -0.01])


def living_room(pictures):
    sellables = []
    for button_id, yaw, color, shape, _ in SELLABLES:
        sellables.append(obj(button_id.capitalize(), [
            sprite_renderer(pictures[button_id], 2),
            story_sprite(pictures[button_id], LIVING, button_id, animation="DISSOLVE",
                         material="SpriteDissolve", HueCycleMode="CYCLE_ON_GAZE"),
            gaze_button(button_id), collider(0.9, 1.2)], layer=9, **at_wall(LIVING_SHAPE, yaw, 5)))
    sofa = against_wall(LIVING_SHAPE, **SOFA)
    behind_sofa = at_wall(LIVING_SHAPE, SOFA["yaw"], 5, (2.5, 2.5, 1), VOID_INSET, RADIUS + 0.3)
    return obj("LivingRoom", children=[
        backdrop("RoomLiving", pictures, LIVING),
        # The drifting void never hides once started, so it hangs under the sofa, whose room
        # hides its renderer when the story leaves the living room.
        obj("Sofa", [sprite_renderer(pictures["sofa"], 1), story_sprite(pictures["sofa"], LIVING)],
            **sofa, children=[void_object("VoidAchterBank", "VoidAdvanced", **below(sofa, behind_sofa))]),
        obj("ClockFace", [sprite_renderer(pictures["clock"], 3), story_sprite(pictures["clock"], LIVING),
                          gaze_button("clock"), collider()], layer=9, **at_wall(LIVING_SHAPE, 0, -8),
            children=[clock_hand("HourHand", -0.05, 0.05, 0.24, pictures),
                      clock_hand("MinuteHand", -0.06, 0.035, 0.36, pictures),
                      clock_hand("SecondHand", -0.07, 0.012, 0.4, pictures)]),
        obj("TV", [sprite_renderer(pictures["tv"], 2, "SpritePlusPaint"),
                   story_sprite(pictures["tv"], LIVING, "tv", paint=pictures["tv_paint"]),
                   comp("TVScreen", Items=[{"Id": "weerbericht", "Delay": 2, "Image": {"sprite": pictures["news1"]}},
                                           {"Id": "politiek", "Delay": 14, "Image": {"sprite": pictures["news2"]}},
                                           {"Id": "vermist", "Delay": 30, "Image": {"sprite": pictures["news3"]}}]),
                   gaze_button("tv"), collider(1.4, 1.0)], layer=9, **at_wall(LIVING_SHAPE, 40, 0),
            children=[ticker()]),
        obj("KindTV", [sprite_renderer(pictures["clear"], 4, "SpritePlusPaint"),
                       story_sprite(pictures["clear"], LIVING, "kind_tv", paint=pictures["kind_tv"])],
            **at_wall(LIVING_SHAPE, 40, 0, inset=PROP_INSET + 0.04, radius=RADIUS - 0.05)),
        obj("FotoDochter", [sprite_renderer(pictures["foto_dochter"], 2),
                            story_sprite(pictures["foto_dochter"], LIVING, "foto_dochter"),
                            gaze_button("foto_dochter"), collider(0.8, 1.0)], layer=9,
            **at_wall(LIVING_SHAPE, 75, -5)),
    ] + sellables)


PHONE_SIZE = [0.3, 0.55, 1]  # the phone's picture fills 90 % of its width and height
PHONE_SCREEN_SCALE = 0.00085  # metres per UI unit: the 260 x 450 screen inside the phone's body


def phone_on_table():
    """Upright on the painted table's top, just in front of the wall the table stands at."""
    return standing(LIVING_SHAPE, PHONE_YAW, LIVING_TABLE["top"] + PHONE_SIZE[1] * 0.9 / 2, PROP_INSET)


def phone(pictures):
    table = phone_on_table()
    # Everything of the phone hangs below the table's canvas, which the table's sprite switches
    # off with the living room: the phone does not follow the story out of the room.
    return [
        obj("PhoneTable", [sprite_renderer(pictures["clear"]),
                           story_sprite(pictures["clear"], LIVING, Animated=False)], **table, children=[
            obj("PhoneRoot", [comp("Canvas")], children=[
                obj("PhonePicture", [sprite_renderer(pictures["phone"], 2)], scale=PHONE_SIZE),
                obj("StartScreen", [sprite_renderer(pictures["white"], 4, color=[0, 0, 0, 1])],
                    position=[0, 0, -0.01], scale=[260 * PHONE_SCREEN_SCALE, 450 * PHONE_SCREEN_SCALE, 1]),
                # Over the phone's body (2), under the screen's glass (4) and the thumb (5).
                obj("Screen", [comp("RectTransform", SizeDelta=[260, 450]), comp("Canvas", SortingOrder=3)],
                    position=[0, 0, -0.005], scale=[PHONE_SCREEN_SCALE] * 3, children=[
                        obj("IndexPage", [comp("RectTransform", SizeDelta=[260, 900]),
                                          comp("Image", Sprite={"sprite": pictures["page_index"]}),
                                          comp("PhoneScroll", ScrollPosition=420)]),
                        obj("BoatPage", [comp("RectTransform", SizeDelta=[260, 900]),
                                         comp("Image", Sprite={"sprite": pictures["page_boat"]}),
                                         comp("PhoneScroll", ScrollPosition=300)]),
                    ]),
                obj("ThumbPivot", position=[0.12, -0.25, -0.02], children=[
                    obj("Thumb", [sprite_renderer(pictures["thumb"], 5)], position=[0, 0.1, 0],
                        scale=[0.08, 0.2, 1])]),
                obj("Controls"),
            ]),
        ]),
        # The hotspot draws only its paint, a glow just larger than the phone and behind it: a
        # picture of its own would stay on the table while the phone is in the hand.
        obj("PhoneHotspot", [sprite_renderer(pictures["clear"], 1, "SpritePlusPaint"),
                             story_sprite(pictures["clear"], LIVING, "phone_op_tafel", paint=pictures["phone_paint"]),
                             comp("SmartphoneHotspot", Id="phone_op_tafel", Locked=True,
                                  PhoneRoot=ref("LivingRoom/PhoneTable/PhoneRoot"),
                                  StartScreen=ref("LivingRoom/PhoneTable/PhoneRoot/StartScreen"),
                                  Phone=ref("LivingRoom/PhoneTable/PhoneRoot/PhonePicture"),
                                  Hand=ref("Camera/PhoneHold/Hand"),
                                  HandGrabbing={"sprite": pictures["hand_grabbing"]},
                                  HandReaching={"sprite": pictures["hand_reaching"]},
                                  Thumb=ref("LivingRoom/PhoneTable/PhoneRoot/ThumbPivot/Thumb"),
                                  ThumbRotate=ref("LivingRoom/PhoneTable/PhoneRoot/ThumbPivot"),
                                  HandOrigin=ref("Camera/HandOrigin"),
                                  PhoneOnTableTransform=ref("LivingRoom/PhoneTable"),
                                  PhonePickedUpTransform=ref("Camera/PhoneHold"),
                                  InteractiveControls=ref("LivingRoom/PhoneTable/PhoneRoot/Controls"),
                                  PhoneScrollIndexPage=ref("LivingRoom/PhoneTable/PhoneRoot/Screen/IndexPage", "PhoneScroll"),
                                  PhoneScrollBoatPage=ref("LivingRoom/PhoneTable/PhoneRoot/Screen/BoatPage", "PhoneScroll")),
                             collider(1.1, 1.1)], layer=9, **table, scale=[0.36, 0.62, 1]),
    ]


def kitchen(pictures):
    return obj("Kitchen", children=[
        backdrop("RoomKitchen", pictures, KITCHEN + ["STORY_KITCHEN_END"]),
        obj("Dochter", [sprite_renderer(pictures["dochter"], 2), story_sprite(pictures["dochter"], KITCHEN, "dochter"),
                        gaze_button("dochter"), collider(0.8, 1.6)], layer=9, **at_wall(KITCHEN_SHAPE, 15, 3)),
        obj("VrouwAchterRaam", [sprite_renderer(pictures["vrouw"], 2),
                                story_sprite(pictures["vrouw"], KITCHEN, "vrouw_achter_raam",
                                             animation="APPEAR_VERTICAL_BOTTOM_TO_TOP")],
            **at_wall(KITCHEN_SHAPE, 65, -3)),
        obj("Aanrecht", [sprite_renderer(pictures["aanrecht"], 1), story_sprite(pictures["aanrecht"], KITCHEN)],
            **against_wall(KITCHEN_SHAPE, **COUNTER)),
    ])


CELL_DOOR_OPEN = 110  # degrees about the hinge; the door stands open until the story shuts it


def cell(pictures):
    # Hinged at its left edge in the doorway painted straight ahead, a hand's breadth in front
    # of the wall so that it hides the dark doorway when shut.
    hinge = [round(-CELL_DOOR["width"] / 2, 4), round(CELL_DOOR["height"] / 2 - CELL_SHAPE.eye, 4),
             round(CELL_SHAPE.half - 0.02, 4)]
    return obj("Cell", children=[
        backdrop("RoomCell", pictures, CELL),
        obj("CellDoorPivot", [comp("CellDoor", OpenRotation=CELL_DOOR_OPEN, OpenDuration=1.5)], position=hinge,
            rotation=[0, CELL_DOOR_OPEN, 0], children=[
                obj("CellDoor", [sprite_renderer(pictures["cell_door"], 2, "SpritePlusPaint"),
                                 story_sprite(pictures["cell_door"], CELL, "cell_door", paint=pictures["cell_door_paint"]),
                                 gaze_button("cell_door"), collider(1.0, 1.0)], layer=9,
                    position=[CELL_DOOR["width"] / 2, 0, 0], scale=[CELL_DOOR["width"], CELL_DOOR["height"], 1])]),
        obj("CellBed", [sprite_renderer(pictures["bed"], 1), story_sprite(pictures["bed"], CELL)],
            **against_wall(CELL_SHAPE, **BED)),
        obj("Spekbokkie", [sprite_renderer(pictures["spekbokkie"], 2), story_sprite(pictures["spekbokkie"], CELL),
                           gaze_button("spekbokkie"), collider(0.6, 0.6)], layer=9, **at_wall(CELL_SHAPE, -60, 8)),
        obj("StartStory", [sprite_renderer(pictures["start"], 2), story_sprite(pictures["start"], ["START_MENU"]),
                           gaze_button("start_story"), collider(0.8, 0.8)], layer=9, **at_wall(CELL_SHAPE, 0, -25)),
    ])


def between(pictures):
    return obj("Between", children=[backdrop("RoomBetween", pictures, BETWEEN, lit=False)])


def void_object(name, kind="Void", fields=None, **placement):
    placement.setdefault("scale", [2.5, 2.5, 1])
    return obj(name, [comp("MeshRenderer", Mesh="QUAD", Material={"material": kind}), comp(kind, **(fields or {}))],
               **placement)


def voids():
    def void_at(name, shape, yaw, pitch, **fields):
        return void_object(name, fields=fields, **at_wall(shape, yaw, pitch, (2.5, 2.5, 1), VOID_INSET, RADIUS + 0.3))
    return obj("Voids", [comp("VoidController", Voids=[
        ref("Voids/VoidFotoDochter", "Void"), ref("LivingRoom/Sofa/VoidAchterBank", "VoidAdvanced"),
        ref("Voids/VoidInKeukenCompleet", "Void"), ref("Voids/VoidInCel", "Void")])], children=[
        void_at("VoidFotoDochter", LIVING_SHAPE, 75, -5, SubVoids=[ref("Voids/VoidFotoDochterRand", "Void")]),
        void_at("VoidFotoDochterRand", LIVING_SHAPE, 90, 10, Active=False),
        void_at("VoidInKeukenCompleet", KITCHEN_SHAPE, 40, 0),
        void_at("VoidInCel", CELL_SHAPE, -90, 0),
    ])


def distortion_voids():
    def place(shape, yaw, pitch):
        return at_wall(shape, yaw, pitch, (1.5, 1.5, 1), VOID_INSET, RADIUS + 0.5)

    def distortion(name, shape, yaw, pitch):
        return obj(name, [comp("MeshRenderer", Mesh="QUAD", Material={"material": "DistortionVoid"}),
                          comp("DistortionVoid", Id=name,
                               _backWall=ref("DistortionVoids/" + name + "/BackWall", "MeshRenderer"))],
                   **place(shape, yaw, pitch),
                   children=[obj("BackWall", [comp("MeshRenderer", Mesh="QUAD", Material={"material": "BackWall"})],
                                 position=[0, 0, 0.05])])

    def stretching(name, shape, yaw, pitch):
        """A void whose stretch sets its scale: that sets the local scale to (1, 1, stretch), so
        the void is a thin box standing on its local z axis, under a holder that turns that axis
        upright and gives the size: as tall as it is wide at the starting stretch of 5."""
        placement = place(shape, yaw, pitch)
        width = placement["scale"][0]
        holder = {"position": placement["position"], "rotation": [-90, placement["rotation"][1], 0],
                  "scale": [width, 0.01, round(width / 5, 4)]}
        path = "DistortionVoids/" + name + "Holder/" + name
        return obj(name + "Holder", **holder, children=[
            obj(name, [comp("MeshRenderer", Mesh="BOX", Material={"material": "DistortionVoidScaled"}),
                       comp("DistortionVoid", Id=name, ScaleStretch=True,
                            _backWall=ref(path + "/BackWall", "MeshRenderer"))],
                children=[obj("BackWall", [comp("MeshRenderer", Mesh="QUAD", Material={"material": "BackWall"})],
                              position=[0, -0.6, 0], rotation=[90, 0, 0])])])

    return obj("DistortionVoids", children=[
        distortion("PhoneVoid", LIVING_SHAPE, PHONE_YAW, 20),
        distortion("DistortionVoidLivingRoom", LIVING_SHAPE, -110, 0),
        stretching("DistortionVoidKitchen", KITCHEN_SHAPE, 100, 0)])


def camera(pictures):
    return obj("Camera", [comp("Camera", FieldOfView=70),
                          comp("ViewInteractor", CollisionMask=INTERACTIVE_LAYER_MASK, Reticle=ref("Camera/Reticle"),
                               ProgressBar=ref("Camera/ProgressBar", "ProgressBar"))], children=[
        obj("Reticle", [sprite_renderer(pictures["reticle"], 20, "UI")], position=[0, 0, 1.5], scale=[0.03, 0.03, 1]),
        obj("ProgressBar", [comp("MeshRenderer", Mesh="QUAD", Material={"material": "ProgressBar"}),
                            comp("ProgressBar", FadeDuration=0.3)], position=[0, 0, 1.49], scale=[0.08, 0.08, 1]),
        obj("PhoneHold", position=[0, -0.15, 0.6], children=[
            obj("Hand", [sprite_renderer(pictures["hand_reaching"], 6)], position=[0.05, -0.2, 0.02],
                scale=[0.35, 0.45, 1])]),
        obj("HandOrigin", position=[0.6, -1.0, 0.2]),
    ])


def panorama(pictures):
    return obj("Panorama", [comp("MeshRenderer", Mesh="SPHERE", Material={"material": "Panorama"}),
                            comp("HotspotController", SphereMaterial={"material": "Panorama"}),
                            comp("HotspotsOnStart", Hotspots=[ref("Panorama/Uitzicht", "SpatialHotspot"),
                                                              ref("Panorama/Sterren", "OverlayHotspot")])],
               scale=[30, 30, 30], children=[
        obj("Uitzicht", [sprite_renderer(pictures["window"], 1), collider(0.8, 0.8),
                         comp("SpatialHotspot", LookConfirmDuration=1.5,
                              ArrowPointer=ref("Panorama/Uitzicht/Arrow", "ArrowPointer"))],
            layer=10, **placed(-150, -30, 4.0),
            children=[obj("Arrow", [comp("ArrowPointer")], children=[
                obj("ArrowPicture", [sprite_renderer(pictures["arrow"], 8)], scale=[0.3, 0.3, 1])])]),
        obj("Sterren", [comp("OverlayHotspot", overlayTexture={"texture": pictures["overlay"]},
                             SelectionTint=[1, 0.45, 0.2, 1], _sphericalTextureOffset=[0, 0])]),
    ])


def motion(pictures):
    return obj("Figures", children=[
        # Where Kelto stands in each room, on its floor: the picture is 1.6 m by 95 %.
        obj("PlaceSofa", **standing(LIVING_SHAPE, 170, KELTO_SIZE[1] * 0.95 / 2, 0.8)),
        obj("PlaceKitchen", **standing(KITCHEN_SHAPE, -20, KELTO_SIZE[1] * 0.95 / 2, 0.35)),
        obj("PlaceCell", **standing(CELL_SHAPE, -120, KELTO_SIZE[1] * 0.95 / 2, 0.7)),
        obj("Kelto", [sprite_renderer(pictures["kelto"], 3),
                      comp("MotionController", StartLocation=ref("Figures/PlaceSofa"), MotionActions=[
                          {"Id": "naar_keuken", "States": ["STORY_KITCHEN"], "GoalTransform": ref("Figures/PlaceKitchen"),
                           "Curved": True, "AnimationDuration": 3, "AnimationDelay": 1},
                          {"Id": "naar_cel", "States": ["STORY_CELL"], "GoalTransform": ref("Figures/PlaceCell"),
                           "AnimationDuration": 0, "AnimationDelay": 2},
                          {"Id": "terug", "States": ["STORY_LIVING_ROOM"], "GoalTransform": ref("Figures/PlaceSofa"),
                           "AnimationDuration": 2, "AnimationDelay": 0.5}])], scale=KELTO_SIZE),
    ])


KELTO_SIZE = [0.8, 1.6, 1]


UI_ORDER = 10  # panels and menus over every sprite of the rooms
PANEL_DISTANCE = 2.0  # metres: in front of the nearest wall of every room but the corridor
PANEL_SCALE = 0.0027  # metres per UI unit
PANEL_FONT_SIZE = 56  # UI units: an x-height of about 1.8 degrees at PANEL_DISTANCE


def ui(pictures):
    # Both panels sit below the line of sight the story asks for (the clock, straight ahead),
    # so that the reticle never covers their words.
    def panel(name, states, text, yaw, pitch):
        return obj(name, [comp("RectTransform", SizeDelta=[600, 300]), comp("Canvas", SortingOrder=UI_ORDER),
                          comp("CanvasGroup"),
                          comp("UIPanel", ShowStates=states, ShowDelay=0.5, HideDelay=0),
                          comp("BasicUIPanelAnimator", FadeInAnimationTime=0.8, FadeOutAnimationTime=0.8)],
                   scale=[PANEL_SCALE] * 3, **placed(yaw, pitch, PANEL_DISTANCE), children=[
            obj(name + "Text", [comp("RectTransform", SizeDelta=[580, 200]),
                                comp("Text", Content=text, FontSize=PANEL_FONT_SIZE),
                                comp("CanvasGroup"), comp("UIPanelElement"),
                                comp("BasicUIElementAnimator", ForwardfacingOffset=0.2, FadeInDelayTime=0.3)])])
    return obj("UI", [comp("UIController")], children=[
        panel("IntroCanvas", ["START"], "Ostmere - kijk naar de klok", 0, 12),
        panel("EndPanel", ["STORY_END", "STORY_END_KELTO2"], "Einde", 0, 14),
    ])


DEBUG_IDS = ["naar_woonkamer", "naar_keuken_direct", "naar_keuken", "naar_cel", "naar_eind",
             "activeer_telefoon", "activeer_verkoopmodus", "activeer_debug"]


def debug_menu():
    buttons = []
    for index, button_id in enumerate(DEBUG_IDS):
        buttons.append(obj("Debug_" + button_id, [
            comp("RectTransform", SizeDelta=[300, 50]), comp("Text", Content=button_id, FontSize=30),
            comp("GazeButtonText", Id=button_id, LookConfirmDuration=1.0, UnlockedColor=[1, 1, 1, 1],
                 SelectedColor=[1, 0.8, 0.2, 1], LockedColor=[0.5, 0.5, 0.5, 1]),
            comp("BoxCollider", Size=[300, 50, 10])], layer=8, position=[0, 160 - index * 60, 0]))
    # Inside the corridor, the smallest room, so that it shows in every room; as large in the
    # view as at 2.5 m with 4 mm a unit.
    distance = 1.1
    return obj("DebugMenu", [comp("RectTransform", SizeDelta=[400, 600]), comp("Canvas", SortingOrder=UI_ORDER),
                             comp("DebugMenu")],
               scale=[round(0.004 * distance / 2.5, 6)] * 3, **placed(-165, 0, distance), children=buttons)


def audio():
    sources = []
    volumes = {"clock_tick": 0.6, "TV_news_item": 0.7, "vogels_fluiten": 0.5, "cel_next_door": 0.4, "monolith": 0.8}
    names = list(CLIPS) + LOOPING + ["sell_" + item[0] for item in SELLABLES]
    # Sounds that come from a thing in the room are heard from where it stands (yaw, pitch);
    # narration, music and the inner sounds stay flat.
    spatial = {"clock_tick": (0, -8), "TV_aan": (40, 0), "TV_news_item": (40, 0), "kloppen_deur": (0, 0),
               "cel_deur_openen": (0, 0), "cel_deur_dichtslaan": (0, 0), "cel_next_door": (-90, 0),
               "vogels_fluiten": (-150, -30)}
    for name in names:
        fields = {"Clip": {"clip": name}, "Volume": volumes.get(name, 1.0), "Loop": name in LOOPING}
        extra = {}
        if name in spatial:
            fields.update(SpatialBlend=1.0, MinDistance=RADIUS)
            extra = {"position": placed(*spatial[name])["position"]}
        sources.append(obj(name, [comp("AudioSource", **fields)], **extra))
    return obj("Audio", [comp("AudioController")], children=sources)


def scene(pictures):
    living = living_room(pictures)
    living["children"].extend(phone(pictures))
    for child in living["children"]:
        if child["name"] == "ClockFace":
            child["components"].append(comp("ClockView", pointerHours=ref("LivingRoom/ClockFace/HourHand"),
                                             pointerMinutes=ref("LivingRoom/ClockFace/MinuteHand"),
                                             pointerSeconds=ref("LivingRoom/ClockFace/SecondHand")))
    items = [{"ItemToSell": item[0], "UnlockDelay": item[4], "DisappearDuration": 3} for item in SELLABLES]
    downloads = {"MaxActiveDownloads": 2, "Downloadables": [
        {"Id": "intro_film", "URL": "https://media.example.org/ostmere/intro.mp4", "fileName": "intro.mp4",
         "description": "Ostmere intro", "Priority": 5, "InternalFile": True},
        {"Id": "aftiteling", "URL": "https://media.example.org/ostmere/credits.mp4", "fileName": "credits.mp4",
         "description": "Ostmere credits", "Priority": 1, "InternalFile": True}]}
    return {
        "name": "ostmere",
        "assets": ".",
        "objects": [
            obj("Startup", [comp("InitializerManager", Initializers=[ref("Startup", "CommandInitializer")]),
                            comp("CommandInitializer")]),
            obj("Globals", [comp("Globals")]),
            obj("Director", [comp("StoryController", StartState="START", ItemsToSell=items,
                                  TickerTape=ref("LivingRoom/TV/Ticker", "TickerTape"),
                                  SkyboxMaterial={"material": "Skybox"},
                                  IntroCanvas=ref("UI/IntroCanvas", "Canvas"))]),
            audio(),
            obj("StoryClock", [comp("Clock", hour=1, minutes=59, seconds=30, StartSpeed=1)]),
            living, kitchen(pictures), cell(pictures), between(pictures), voids(), distortion_voids(), camera(pictures),
            panorama(pictures), motion(pictures), ui(pictures), debug_menu(),
            obj("Screenshot", [comp("CaptureScreenshot", Filename="ostmere", Key="s")]),
            obj("Downloads", [comp("DownloadControlCenter", MaxActiveDownloads=2, DownloadablesConfig=downloads)]),
        ],
    }


def pictures():
    os.makedirs(TEXTURES, exist_ok=True)
    made = {
        "white": write_png("white.png", 4, 4, lambda x, y: (255, 255, 255, 255)),
        "clear": write_png("clear.png", 4, 4, lambda x, y: (0, 0, 0, 0)),
        "noise": noise_picture("noise.png"),
        "soft_disc": soft_disc_picture("soft_disc.png"),
        "panorama": panorama_picture("panorama.png"),
        "overlay": overlay_picture("overlay.png", 200, 40),
        "ticker": shape_picture("ticker.png", (200, 30, 30), "wide"),
    }
    for name, color, shape in [
        ("tv", (40, 40, 50), "wide"), ("tv_paint", (90, 200, 240), "wide"),
        ("kind_tv", (250, 180, 160), "disc"), ("news1", (70, 120, 200), "box"), ("news2", (200, 120, 70), "box"),
        ("news3", (120, 200, 70), "box"), ("sofa", (120, 60, 50), "full"), ("foto_dochter", (220, 200, 150), "box"),
        ("phone", (20, 20, 25), "box"), ("phone_paint", (250, 250, 120), "box"), ("page_index", (240, 240, 240), "full"),
        ("page_boat", (60, 140, 220), "full"), ("thumb", (230, 180, 150), "tall"), ("hand_reaching", (230, 180, 150), "disc"),
        ("hand_grabbing", (220, 170, 140), "box"), ("dochter", (250, 200, 210), "tall"), ("vrouw", (180, 160, 200), "tall"),
        ("aanrecht", (160, 160, 150), "full"), ("cell_door", (90, 90, 100), "full"), ("cell_door_paint", (200, 60, 60), "full"),
        ("bed", (100, 100, 80), "full"), ("spekbokkie", (240, 140, 170), "disc"), ("start", (60, 200, 90), "disc"),
        ("reticle", (255, 255, 255), "ring"), ("window", (150, 200, 250), "box"), ("arrow", (250, 250, 250), "tall"),
        ("kelto", (90, 110, 160), "tall")]:
        made[name] = shape_picture(name + ".png", color, shape)
    # A dark rim round the clock's face: inverted while the light is off, as at the start, it
    # rings the clock brightly on the black.
    made["clock"] = shape_picture("clock.png", (230, 230, 220), "disc", accent=(40, 40, 50))
    for draw in (living_room_picture, kitchen_picture, cell_picture, between_picture):
        draw()
    for button_id, _, color, shape, _ in SELLABLES:
        made[button_id] = shape_picture(button_id + ".png", color, shape)
    return made


def write_json(name, value, comment):
    with open(os.path.join(ROOT, name), "w") as out:
        out.write("// " + comment + "\n")
        json.dump(value, out, indent=1)
        out.write("\n")


def main():
    made = pictures()
    write_json("catalogue.json", catalogue(), "The story's materials and clips; written by tools/generate-assets.py.")
    write_json("ostmere.scene.json", scene(made), "The bundled story; written by tools/generate-assets.py.")


if __name__ == "__main__":
    main()
