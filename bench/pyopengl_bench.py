"""The benchmark rows through PyOpenGL, on a GLUT window of the same display.

Run with Debian's interpreter: /usr/bin/python3 pyopengl_bench.py [--no-error-checking]
Prints JSON: the median nanoseconds per call of each row.
"""
import sys

import OpenGL

OpenGL.ERROR_CHECKING = "--no-error-checking" not in sys.argv

import ctypes  # noqa: E402
from itertools import repeat  # noqa: E402

from OpenGL.GL import *  # noqa: E402,F401,F403
from OpenGL.GLUT import *  # noqa: E402,F401,F403

import timing  # noqa: E402

SMALL, LARGE = 16, 1000000


def calls(f, *args):
    def run(n):
        for _ in repeat(None, n):
            f(*args)
    return run


def bracketed(before, run, after):
    def framed(n):
        before()
        run(n)
        after()
    return framed


def constant(n):
    for _ in repeat(None, n):
        GL_COLOR_BUFFER_BIT  # noqa: B018 - the lookup is what a program pays


def rows():
    light = (GLfloat * 4)(1, 2, 3, 1)
    small_floats, large_floats = (GLfloat * SMALL)(), (GLfloat * LARGE)()
    small_names, large_names = (GLuint * SMALL)(), (GLuint * LARGE)()
    return {
        "color3f": calls(glColor3f, 0.25, 0.5, 0.75),
        "translatef": bracketed(lambda: None, calls(glTranslatef, 0.001, 0.002, 0.003),
                                glLoadIdentity),
        "vertex3f": bracketed(lambda: glBegin(GL_POINTS), calls(glVertex3f, 2.0, 0.0, 0.0), glEnd),
        "lightfv": calls(glLightfv, GL_LIGHT0, GL_POSITION, light),
        "getError": calls(glGetError),
        "isEnabled": calls(glIsEnabled, GL_LIGHTING),
        "constant": constant,
        "getFloatv16": calls(glGetFloatv, GL_MODELVIEW_MATRIX, small_floats),
        "getFloatv1M": calls(glGetFloatv, GL_MODELVIEW_MATRIX, large_floats),
        "selectBuffer16": calls(glSelectBuffer, SMALL, small_names),
        "selectBuffer1M": calls(glSelectBuffer, LARGE, large_names),
    }, (light, small_floats, large_floats, small_names, large_names)


def main():
    glutInit(sys.argv[:1])
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH)
    glutInitWindowSize(64, 64)
    glutCreateWindow(b"pyopengl bench")
    glClearColor(0.25, 0.5, 0.75, 1.0)
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)
    glBegin(GL_TRIANGLES)
    glVertex3f(-1, -1, 0)
    glVertex3f(1, -1, 0)
    glVertex3f(0, 1, 0)
    glEnd()
    glFinish()
    table, keep = rows()
    variant = "PyOpenGL" if OpenGL.ERROR_CHECKING else "PyOpenGL, no error checking"
    timing.report(variant, timing.measure(table), renderer=glGetString(GL_RENDERER).decode())
    del keep


if __name__ == "__main__":
    main()
