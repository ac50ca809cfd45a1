"""Single-precision arithmetic for the hand computations (hand_check.py).

The programs compute in float32, one operation at a time in their written
order; these helpers do the same in Python so that the tests' expected
numbers can be worked out apart from the C++ code.  Each operation rounds its
result to float32 as it is made.  Import by path from a script:

    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'tools'))
    from float32 import f, A, S, M, D
"""
import ctypes
import struct
from decimal import Decimal, ROUND_HALF_UP


class Fail(Exception):
    """A computation the programs stop with an error: a zero divisor, the
    logarithm of a value not above 0."""


def f(x):
    """x rounded to the nearest float32."""
    return struct.unpack('f', struct.pack('f', x))[0]


def A(a, b):
    return f(a + b)


def S(a, b):
    return f(a - b)


def M(*xs):
    """The product, multiplied left to right, each step rounded."""
    r = xs[0]
    for x in xs[1:]:
        r = f(r * x)
    return r


def D(a, b):
    if b == 0:
        raise Fail("div0")
    return f(a / b)


_libm = ctypes.CDLL("libm.so.6")
_libm.logf.restype = ctypes.c_float
_libm.logf.argtypes = [ctypes.c_float]


def LN(x):
    """The single-precision natural logarithm, as the C library computes it."""
    if not x > 0:
        raise Fail("log")
    return _libm.logf(f(x))


def rounded(v, decimals):
    """v through a number template with `decimals` places: the exact binary
    value rounded, halves away from zero."""
    return str(Decimal(v).quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_UP))


def show(x):
    """Enough digits to tell any two float32 values apart."""
    return '%.9g' % x
