"""A tiny seeded generator so every run of the asset build gives the same bytes.

Python's own `random` keeps its sequence stable for most calls, but not all of
them across releases; a 32-bit xorshift we own can never drift.
"""


class XorShift32:
    def __init__(self, seed):
        # xorshift has one bad state (0); mix the seed so small seeds differ a lot.
        s = (seed * 0x9E3779B1 + 0x7F4A7C15) & 0xFFFFFFFF
        self.state = s or 0x1234567
        for _ in range(8):
            self.next_u32()

    def next_u32(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def randrange(self, n):
        """0 <= result < n (n must be positive)."""
        return self.next_u32() % n

    def random(self):
        """Float in [0, 1)."""
        return self.next_u32() / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.random()

    def choice(self, seq):
        return seq[self.randrange(len(seq))]

    def shuffle(self, items):
        for i in range(len(items) - 1, 0, -1):
            j = self.randrange(i + 1)
            items[i], items[j] = items[j], items[i]
