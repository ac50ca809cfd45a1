#!/usr/bin/env python3
"""Hand computation of the element tests' expected numbers.

Written apart from the C++ code: every operation is rounded to float32 as
it is made, in the written order; logarithms are the C library's logf.
Prints, for elements_test.cpp, the factors of reference abundances, the
normalized values, the mineral/matrix factors, the log-axis pixels and the
oxide arithmetic of the small test table.

    python3 elements/hand_check.py
"""
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'tools'))
from float32 import f, A, S, M, D, LN, show  # noqa: E402


def line(name, values):
    print(name + ':', ' '.join(show(v) for v in values))


# Reference abundances in ppm to factors: 1 / ppm.
line('reciprocals of 0.31 0.0322 0.237', [D(1, f(x)) for x in (0.31, 0.0322, 0.237)])

# Values times factors.
line('normalized 10*3.2101 0.35*2.86 4.5*30.9215', [M(f(v), f(k)) for v, k in ((10, 3.2101), (0.35, 2.86),
                                                                               (4.5, 30.9215))])

line('10 ppm La by the factor of 0.310 ppm', [M(f(10), D(1, f(0.310)))])

# Mineral/matrix factors: (1 - F) / (R - M * F).
F = f(0.3)
line('mineral/matrix at F = 0.3, M 10 20 4.5, R 5 7 2',
     [D(S(1, F), S(f(r), M(f(m), F))) for m, r in ((10, 5), (20, 7), (4.5, 2))])

# The log axis: (ln v / ln 10) * (-D) + B.
LN10 = LN(10)
for v, decade, base in ((10000, 66, 264), (0.1, 38, 152), (80, 66, 264), (40, 38, 152), (0.5, 66, 264), (3.7, 38, 152),
                        (1e-28, 66, 264)):
    print('log axis', v, decade, base, show(A(M(D(LN(f(v)), LN10), f(-decade)), f(base))))

# The small oxide table: label, oxygen factor, divisor, atoms per oxygen.
TABLE = [('SIO2', 0.03328341, 0, 0.5), ('AL2O3', 0.029429074, 0, 0.6666667), ('MGO', 0.024801588, 0, 1),
         ('H2O', 0, 9.0076, 2), ('CAO', 0.017831668, 0, 1)]
AMOUNTS = [45.0, 10.0, 25.0, 4.5, 3.0]
p = [D(f(a), f(d)) if d else M(f(a), f(k)) for a, (_, k, d, _) in zip(AMOUNTS, TABLE)]
line('oxygen proportions', p)
total = 0.0
for x in p:
    total = A(total, x)
line('sum first to last', [total])
# The order MGO, SIO2, AL2O3 of the test, after a start of 0.25.
line('sum of 2 0 1 from 0.25', [A(A(A(f(0.25), p[2]), p[0]), p[1])])
factor = D(6, total)
line('on 6 oxygens: factor, atoms', [factor] + [M(M(x, factor), f(t[3])) for x, t in zip(p, TABLE)])
