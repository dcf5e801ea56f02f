# ade4's AMOVA on a benchmark shape, timed, to set beside rozideve-convert's --amova:
#   Rscript bench/amova_ade4.R /work/bench-data/mito.fasta
# Populations from name field 2, the sites every record holds a, c, g or t
# (Rozideve's --sites complete). ade4 squares the distances it is given, so it
# takes the square roots of the numbers of differences. Only the call to
# amova is timed, without permutations.
suppressMessages({library(ade4); library(ape)})
args <- commandArgs(TRUE)
seqs <- as.character(read.dna(args[1], format = "fasta"))
pop <- sapply(strsplit(rownames(seqs), "|", fixed = TRUE), `[`, 2)
# The complete rule: only the sites where every record holds a, c, g or t.
keep <- apply(seqs, 2, function(column) all(column %in% c("a", "c", "g", "t")))
d <- dist.dna(as.DNAbin(seqs[, keep]), model = "N")
t0 <- proc.time()
samples <- as.data.frame.matrix(table(factor(seq_along(pop)), pop))
a <- amova(samples, sqrt(d))
t1 <- proc.time()
cat("sites", sum(keep), "\n")
print(a$componentsofcovariance)
print(a$statphi)
cat("seconds", (t1 - t0)[["elapsed"]], "\n")
