# Bar chart of nanoseconds per call, log scale; made by scripts/bench.sh with
#   gnuplot -e "data='chart.dat'; out='chart.png'" chart.gp
set terminal pngcairo size 1400,760 font "sans,10" noenhanced
set output out
set title "Nanoseconds per call (llvmpipe under Xvfb; log scale; lower is better)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set logscale y
set yrange [0.5:*]
set ylabel "ns per call"
set grid ytics mytics
set datafile missing "?"
set key top left
set xtics rotate by 30 right
set bmargin 13
plot data using 2:xtic(1) title "direct C", \
     "" using 3 title "ours (native method)", \
     "" using 4 title "Perl OpenGL", \
     "" using 5 title "PyOpenGL", \
     "" using 6 title "PyOpenGL, no error checking"
