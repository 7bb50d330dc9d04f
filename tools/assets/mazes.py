"""The seven stage maps: a hand-laid tutorial and six generated mazes.

A map is 64 rows of 64 cells: 0 wall, 1 floor, 2 goal.  The player starts
straddling row 5, columns 9 and 10, so both are always floor.  The generated
stages are "room and wall" mazes: rooms sit on odd rows and columns, the even
cells between them are either wall or an opened passage, and row/column 0 and
63 stay wall.
"""

from collections import deque

from .prng import XorShift32

SIZE = 64
WALL, FLOOR, GOAL = 0, 1, 2
START_CELLS = ((5, 9), (5, 10))

# File names on disk (UTF-8), in stage order 0..6.
MAP_FILES = [
    "チュートリアルステージ.txt",
    "ステージ１.txt",
    "ステージ２.txt",
    "ステージ３.txt",
    "ステージ４.txt",
    "ステージ５.txt",
    "ステージ６.txt",
]

# Per stage: rooms down, rooms across, how often the carver sticks with the
# newest open room (1.0 = long winding corridors, lower = bushier, more dead
# ends), number of 3x3 halls knocked through, first seed, and the shortest
# walk (in cells) the stage must at least ask for.  Seeds are tried in turn
# from the first one until a maze is long enough, so the result is fixed.
STAGES = {
    1: dict(rooms=(8, 12), newest=0.90, halls=0, seed=101, min_path=70, hidden=False),
    2: dict(rooms=(11, 16), newest=0.85, halls=0, seed=202, min_path=110, hidden=True),
    3: dict(rooms=(15, 20), newest=0.80, halls=1, seed=303, min_path=150, hidden=True),
    4: dict(rooms=(19, 25), newest=0.75, halls=2, seed=404, min_path=220, hidden=True),
    5: dict(rooms=(25, 28), newest=0.70, halls=3, seed=505, min_path=280, hidden=True),
    6: dict(rooms=(31, 31), newest=0.65, halls=4, seed=606, min_path=340, hidden=True),
}

# Cells on screen when a stage starts (the field's corner at the window's).
FIRST_VIEW_ROWS = 12
FIRST_VIEW_COLS = 20


def blank():
    return [[WALL] * SIZE for _ in range(SIZE)]


def carve_rect(grid, r0, c0, r1, c1, value=FLOOR):
    """Open every cell of rows r0..r1 and columns c0..c1 (inclusive)."""
    for r in range(min(r0, r1), max(r0, r1) + 1):
        for c in range(min(c0, c1), max(c0, c1) + 1):
            grid[r][c] = value


def neighbours(r, c):
    for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1)):
        yield r + dr, c + dc


def distances(grid, starts=START_CELLS):
    """Breadth-first steps over non-wall cells from the start cells."""
    dist = {}
    queue = deque()
    for cell in starts:
        if grid[cell[0]][cell[1]] != WALL:
            dist[cell] = 0
            queue.append(cell)
    while queue:
        r, c = queue.popleft()
        for nr, nc in neighbours(r, c):
            if 0 <= nr < SIZE and 0 <= nc < SIZE and grid[nr][nc] != WALL \
                    and (nr, nc) not in dist:
                dist[(nr, nc)] = dist[(r, c)] + 1
                queue.append((nr, nc))
    return dist


def dead_ends(grid):
    """Floor cells with exactly one open neighbour (the goal excluded)."""
    count = 0
    for r in range(1, SIZE - 1):
        for c in range(1, SIZE - 1):
            if grid[r][c] == FLOOR:
                open_sides = sum(grid[nr][nc] != WALL for nr, nc in neighbours(r, c))
                if open_sides == 1:
                    count += 1
    return count


def tutorial():
    """A lit room around the start, then one corridor with five turns."""
    g = blank()
    carve_rect(g, 2, 4, 10, 15)      # starting room; keeps rows 8-10 x cols 9-11
    carve_rect(g, 5, 16, 5, 22)      # east
    carve_rect(g, 5, 22, 14, 22)     # south
    carve_rect(g, 14, 12, 14, 22)    # west
    carve_rect(g, 14, 12, 20, 12)    # south
    carve_rect(g, 20, 12, 20, 28)    # east
    carve_rect(g, 17, 28, 20, 28)    # north, into the alcove
    g[16][28] = GOAL
    return g


def generated(rooms, newest, halls, seed, hidden=False):
    rows, cols = rooms
    rng = XorShift32(seed)
    g = blank()
    start = (2, 4)                   # room index of cell (5, 9)
    visited = {start}
    active = [start]
    g[5][9] = FLOOR
    while active:
        if rng.random() < newest:
            idx = len(active) - 1
        else:
            idx = rng.randrange(len(active))
        rr, rc = active[idx]
        options = []
        for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            nr, nc = rr + dr, rc + dc
            if 0 <= nr < rows and 0 <= nc < cols and (nr, nc) not in visited:
                options.append((nr, nc))
        if not options:
            active.pop(idx)
            continue
        nr, nc = rng.choice(options)
        visited.add((nr, nc))
        active.append((nr, nc))
        g[2 * nr + 1][2 * nc + 1] = FLOOR
        g[rr + nr + 1][rc + nc + 1] = FLOOR   # the wall cell between the two rooms
    # Both start cells open: (5, 10) is the passage between rooms (2,4) and (2,5).
    g[5][10] = FLOOR

    # Halls: 3x3 open chambers away from the start, landmarks that add loops.
    placed = 0
    tries = 0
    while placed < halls and tries < 200:
        tries += 1
        hr = rng.randrange(rows - 1)
        hc = rng.randrange(cols - 1)
        if abs(hr - start[0]) + abs(hc - start[1]) < 6:
            continue
        carve_rect(g, 2 * hr + 1, 2 * hc + 1, 2 * hr + 3, 2 * hc + 3)
        placed += 1

    # The goal: the farthest reachable dead end (ties: first in row order),
    # kept off the first screen when `hidden`.
    dist = distances(g)
    best = None
    for (r, c), d in sorted(dist.items()):
        if (r, c) in START_CELLS:
            continue
        if hidden and r < FIRST_VIEW_ROWS and c < FIRST_VIEW_COLS:
            continue
        open_sides = sum(g[nr][nc] != WALL for nr, nc in neighbours(r, c))
        if open_sides == 1 and (best is None or d > best[0]):
            best = (d, r, c)
    _, gr, gc = best
    g[gr][gc] = GOAL
    return g


def goal_distance(grid):
    dist = distances(grid)
    found = [dist[(r, c)] for r in range(SIZE) for c in range(SIZE)
             if grid[r][c] == GOAL and (r, c) in dist]
    return min(found) if found else None


def stage_map(stage, at_least=0):
    """The first maze from the stage's seeds that is long enough."""
    p = STAGES[stage]
    need = max(p["min_path"], at_least)
    for attempt in range(1000):
        g = generated(p["rooms"], p["newest"], p["halls"], p["seed"] + attempt, p["hidden"])
        if goal_distance(g) >= need:
            return g
    raise RuntimeError("no maze long enough for stage %d" % stage)


def build_all():
    """All seven maps, index = stage number.  Each stage's walk is kept at
    least 20 cells longer than the one before it."""
    maps = [tutorial()]
    longest = 0
    for stage in range(1, 7):
        g = stage_map(stage, longest + 20)
        longest = goal_distance(g)
        maps.append(g)
    return maps


def to_text(grid):
    return "".join("".join(str(v) for v in row) + "\n" for row in grid)
