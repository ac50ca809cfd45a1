#!/usr/bin/env python3
"""Hand computation of the regression tests' expected numbers.

Written apart from the C++ code: every operation is rounded to float32 as
it is made, in the program's order.  Prints the fits of regression_test.cpp
(slope, intercept, correlation, means), the Q that equal X values leave in
single precision, the Mg number of the demo subroutine for BHVO-2 and W-2,
and the CGA pixels of the fit plot of kvlinfit_test.cpp.

    python3 regression/hand_check.py
"""
import math
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'tools'))
from float32 import f, A, S, M, D, show  # noqa: E402


def fit(pts):
    sx = sy = sxx = syy = sxy = 0.0
    for x, y in pts:
        x = f(x)
        y = f(y)
        sx = A(x, sx)
        sy = A(y, sy)
        sxx = A(M(x, x), sxx)
        syy = A(M(y, y), syy)
        sxy = A(M(x, y), sxy)
    n = f(len(pts))
    p = S(M(n, sxy), M(sx, sy))
    q = S(M(n, sxx), M(sx, sx))
    m = D(p, q)
    b = S(D(sy, n), M(D(m, n), sx))
    r = D(p, f(math.sqrt(M(q, S(M(n, syy), M(sy, sy))))))
    return dict(M=m, B=b, R=r, mean_x=D(sx, n), mean_y=D(sy, n))


HARKER = [(49.9, 7.23), (52.68, 6.37), (54.1, 3.59), (59.3, 1.79), (66.6, 0.96)]
for pts in ([(1, 2), (2, 4), (3, 6)], [(1, 3), (2, 1), (3, 2)], HARKER):
    print({k: show(v) for k, v in fit(pts).items()})

for v in (0.7, 52.68):
    sx = sxx = 0.0
    for _ in range(3):
        x = f(v)
        sx = A(x, sx)
        sxx = A(M(x, x), sxx)
    print('three X of', v, 'leave Q =', repr(S(M(3, sxx), M(sx, sx))))

for mgo, fe2o3, feo in ((7.23, 12.3, 0), (6.37, 1.53, 8.34)):
    mg = D(f(mgo), f(40.3))
    fe = D(A(M(f(fe2o3), f(0.8998)), f(feo)), f(71.85))
    print('Mg number %.7g' % M(D(mg, A(fe, mg)), 100))


# CGA: viewport (100,20)-(540,180), window X 40..80, Y 0..10.
def px(x):
    return math.floor(A(100, D(M(S(x, 40), 440), 40)) + 0.5)


def py(y):
    return math.floor(S(180, D(M(S(y, 0), 160), 10)) + 0.5)


m, b = f(-0.381430507), f(25.5449238)
for x in (45, 50, 55, 60, 65):
    print('line at X', x, 'pixel', px(x), py(A(M(m, x), b)))
for x, y in HARKER:
    print('point', x, y, 'pixel', px(f(x)), py(f(y)))
