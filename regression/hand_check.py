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
import struct


def f(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def fit(pts):
    sx = sy = sxx = syy = sxy = 0.0
    for x, y in pts:
        x = f(x)
        y = f(y)
        sx = f(x + sx)
        sy = f(y + sy)
        sxx = f(f(x * x) + sxx)
        syy = f(f(y * y) + syy)
        sxy = f(f(x * y) + sxy)
    n = f(len(pts))
    p = f(f(n * sxy) - f(sx * sy))
    q = f(f(n * sxx) - f(sx * sx))
    m = f(p / q)
    b = f(f(sy / n) - f(f(m / n) * sx))
    r = f(p / f(math.sqrt(f(q * f(f(n * syy) - f(sy * sy))))))
    return dict(M=m, B=b, R=r, mean_x=f(sx / n), mean_y=f(sy / n))


HARKER = [(49.9, 7.23), (52.68, 6.37), (54.1, 3.59), (59.3, 1.79), (66.6, 0.96)]
for pts in ([(1, 2), (2, 4), (3, 6)], [(1, 3), (2, 1), (3, 2)], HARKER):
    print({k: '%.9g' % v for k, v in fit(pts).items()})

for v in (0.7, 52.68):
    sx = sxx = 0.0
    for _ in range(3):
        x = f(v)
        sx = f(x + sx)
        sxx = f(f(x * x) + sxx)
    print('three X of', v, 'leave Q =', repr(f(f(f(3) * sxx) - f(sx * sx))))

for mgo, fe2o3, feo in ((7.23, 12.3, 0), (6.37, 1.53, 8.34)):
    mg = f(f(mgo) / f(40.3))
    fe = f(f(f(f(fe2o3) * f(0.8998)) + f(feo)) / f(71.85))
    print('Mg number %.7g' % f(f(mg / f(fe + mg)) * 100))


# CGA: viewport (100,20)-(540,180), window X 40..80, Y 0..10.
def px(x):
    return math.floor(f(100 + f(f(f(x - 40) * 440) / 40)) + 0.5)


def py(y):
    return math.floor(f(180 - f(f(f(y - 0) * 160) / 10)) + 0.5)


m, b = f(-0.381430507), f(25.5449238)
for x in (45, 50, 55, 60, 65):
    print('line at X', x, 'pixel', px(x), py(f(f(m * x) + b)))
for x, y in HARKER:
    print('point', x, y, 'pixel', px(f(x)), py(f(y)))
