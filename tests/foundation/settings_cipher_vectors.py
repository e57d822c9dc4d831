#!/usr/bin/env python3
"""Known-answer vectors for the settings cipher, computed without the till's code.

The cipher as the till's files use it: the text as Windows-1252 codes c[1..n], four chained
passes c[k] ^= c[m] ^ ((K_p * c[j]) mod 256) with K_p = |key| mod (97, 89, 83, 79)[p] +
(3, 5, 7, 11)[p], each code then three decimal digits. tst_settingscipher holds the output of
this script; a change of the cipher that would make existing config.ini files unreadable makes
that test fail. Run: python3 tests/foundation/settings_cipher_vectors.py
"""

MODS = (97, 89, 83, 79)
ADDS = (3, 5, 7, 11)


def pass_key(key, p):
    return abs(key) % MODS[p] + ADDS[p]


def encipher(plain, key):
    c = [0] + list(plain.encode("cp1252"))  # 1-based like the description
    n = len(c) - 1
    k1, k2, k3, k4 = (pass_key(key, p) for p in range(4))

    def step(k, m, j, kp):
        c[k] = c[k] ^ c[m] ^ ((kp * c[j]) % 256)

    for k in range(2, n + 1):
        step(k, k - 1, k - 1, k1)
    for k in range(n - 1, 0, -1):
        step(k, k + 1, k + 1, k2)
    for k in range(3, n + 1):
        step(k, k - 2, k - 1, k3)
    for k in range(n - 2, 0, -1):
        step(k, k + 2, k + 1, k4)
    return "".join("%03d" % v for v in c[1:])


CASES = [
    ("a", 5179),
    ("ab", 5179),
    ("abc", 5179),
    ("Lg7kW2pQ", 5179),
    ("Lg7kW2pQ", 2683),
    ("5032024140734", 2683),
    ("Grüße €", 8147),
    ("geheim", 0),
    ("geheim", -77),
    ("geheim", 2147483647),
    ("geheim", -2147483648),
]

if __name__ == "__main__":
    for plain, key in CASES:
        print('        QTest::newRow("%s key %d") << QString::fromUtf8("%s") << %d << "%s";'
              % (plain, key, plain, key, encipher(plain, key)))
