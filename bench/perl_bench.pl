#!/usr/bin/perl
# The benchmark rows through Perl's OpenGL binding, on a GLUT window of the
# same display, measured as timing.py measures the PyOpenGL rows: warm-up,
# repetitions interleaved across rows, median nanoseconds per call, as JSON.
use strict;
use warnings;
use JSON::PP;
use OpenGL qw(:all);
use Time::HiRes qw(clock_gettime CLOCK_MONOTONIC);

use constant {
    BATCH => 1000, REPETITIONS => 10, SECONDS_PER_REPETITION => 0.05, WARMUP_SECONDS => 0.2,
    SMALL => 16, LARGE => 1000000,
};

sub now { clock_gettime(CLOCK_MONOTONIC) }

sub median {
    my @s = sort { $a <=> $b } @_;
    return @s % 2 ? $s[$#s / 2] : ($s[@s / 2 - 1] + $s[@s / 2]) / 2;
}

glutInit();
glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
glutInitWindowSize(64, 64);
glutCreateWindow("perl bench");
glClearColor(0.25, 0.5, 0.75, 1.0);
glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
glBegin(GL_TRIANGLES);
glVertex3f(-1, -1, 0);
glVertex3f(1, -1, 0);
glVertex3f(0, 1, 0);
glEnd();
glFinish();

# Arrays are made once and handed over by address, as ours are.
my $light = OpenGL::Array->new_list(GL_FLOAT, 1, 2, 3, 1);
my %floats = (SMALL, OpenGL::Array->new(SMALL, GL_FLOAT), LARGE, OpenGL::Array->new(LARGE, GL_FLOAT));
my %names = (SMALL, OpenGL::Array->new(SMALL, GL_UNSIGNED_INT), LARGE, OpenGL::Array->new(LARGE, GL_UNSIGNED_INT));
my ($light_ptr, $small_floats, $large_floats) = ($light->ptr, $floats{+SMALL}->ptr, $floats{+LARGE}->ptr);
my ($small_names, $large_names) = ($names{+SMALL}->ptr, $names{+LARGE}->ptr);
my $sink;

my @rows = (
    [color3f => sub { glColor3f(0.25, 0.5, 0.75) for 1 .. $_[0] }],
    [translatef => sub { glTranslatef(0.001, 0.002, 0.003) for 1 .. $_[0]; glLoadIdentity() }],
    [vertex3f => sub { glBegin(GL_POINTS); glVertex3f(2, 0, 0) for 1 .. $_[0]; glEnd() }],
    [lightfv => sub { glLightfv_c(GL_LIGHT0, GL_POSITION, $light_ptr) for 1 .. $_[0] }],
    [getError => sub { $sink = glGetError() for 1 .. $_[0] }],
    [isEnabled => sub { $sink = glIsEnabled(GL_LIGHTING) for 1 .. $_[0] }],
    [constant => sub { $sink = GL_COLOR_BUFFER_BIT for 1 .. $_[0] }],
    [getFloatv16 => sub { glGetFloatv_c(GL_MODELVIEW_MATRIX, $small_floats) for 1 .. $_[0] }],
    [getFloatv1M => sub { glGetFloatv_c(GL_MODELVIEW_MATRIX, $large_floats) for 1 .. $_[0] }],
    [selectBuffer16 => sub { glSelectBuffer_c(SMALL, $small_names) for 1 .. $_[0] }],
    [selectBuffer1M => sub { glSelectBuffer_c(LARGE, $large_names) for 1 .. $_[0] }],
);

my (%batches, %samples);
for my $row (@rows) {
    my ($name, $run) = @$row;
    my ($start, $done) = (now(), 0);
    while (now() - $start < WARMUP_SECONDS) { $run->(BATCH); $done++ }
    my $per_batch = (now() - $start) / $done;
    $batches{$name} = int(SECONDS_PER_REPETITION / $per_batch + 0.5) || 1;
}
for (1 .. REPETITIONS) {
    for my $row (@rows) {
        my ($name, $run) = @$row;
        my $start = now();
        $run->(BATCH) for 1 .. $batches{$name};
        push @{ $samples{$name} }, (now() - $start) * 1e9 / ($batches{$name} * BATCH);
    }
}
my %result = map { $_ => { median_ns => median(@{ $samples{$_} }), samples_ns => $samples{$_} } } keys %samples;
print JSON::PP->new->canonical->pretty->encode({ variant => "Perl", rows => \%result });
