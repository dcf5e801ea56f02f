#!/usr/bin/perl
# Fills the save benchmark's table with Spreadsheet::WriteExcel and times the
# closing of the workbook.
#
#   perl save_table_writeexcel.pl OUTPUT.xls [ROWS]
#
# Prints "fill SECONDS" and "save SECONDS". The table is the one of
# save_table_rozideve.cpp (see there). This writer encodes each cell record as
# it is written, so part of its saving work is in "fill"; close() adds the
# shared strings and assembles the file.
use strict;
use warnings;
use Time::HiRes qw(time);
use Spreadsheet::WriteExcel;    # Debian libspreadsheet-writeexcel-perl

my ($path, $rows) = @ARGV;
die "Usage: perl save_table_writeexcel.pl OUTPUT.xls [ROWS]\n" unless defined $path;
$rows = 10000 unless defined $rows;

my $start = time;
my $book = Spreadsheet::WriteExcel->new($path) or die "cannot create $path: $!\n";
my $sheet = $book->add_worksheet();
for my $r (0 .. $rows - 1) {
    my $count = 1 + $r % 7;
    $sheet->write_string($r, 0, 'H' . ($r + 1));
    $sheet->write_number($r, 1, $count);
    $sheet->write_string($r, 2, join(', ', map { sprintf('sample_%06d', $r * 7 + $_) } 0 .. $count - 1));
    for my $c (3 .. 255) {
        my $k = (31 * $r + 17 * $c) % 23;
        $sheet->write_string($r, $c, $k < 4 ? substr('ACGT', $k, 1) : '.');
    }
}
my $filled = time;
$book->close() or die "cannot write $path: $!\n";
my $done = time;
printf "fill %.6f\nsave %.6f\n", $filled - $start, $done - $filled;
