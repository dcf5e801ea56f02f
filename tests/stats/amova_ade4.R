# The values of the AMOVA test (tests/stats/differentiation_test.cpp,
# Amova.AgreesWithAde4), as R's ade4 gives them:
#   Rscript tests/stats/amova_ade4.R
# ade4's amova squares the distances it is given, so it takes the square
# roots of the numbers of differences: its delta^2 is then the number of
# differences, as Rozideve's.
suppressMessages(library(ade4))
sequences <- c("AAAA", "AAAC", "AACC", "CCCC", "CCCA", "ACCC", "AAAC", "CCAA", "CCCC")
population <- c("P1", "P1", "P2", "P2", "P3", "P3", "P4", "P4", "P4")
bases <- do.call(rbind, strsplit(sequences, ""))
n <- length(sequences)
differences <- matrix(0, n, n)
for (i in 1:n) for (j in 1:n) differences[i, j] <- sum(bases[i, ] != bases[j, ])
distances <- as.dist(sqrt(differences))
samples <- as.data.frame.matrix(table(factor(1:n), population))
one <- amova(samples, distances)
two <- amova(samples, distances, data.frame(group = factor(c("East", "East", "West", "West"))))
options(digits = 15)
print(one$componentsofcovariance)
print(one$statphi)
print(two$componentsofcovariance)
print(two$statphi)
# Printed (ade4 1.7-22):
#                                            Sigma                  %
#   Variations  Between samples 0.0599999999999998   5.48780487804876
#   Variations  Within samples  1.0333333333333334  94.51219512195124
#   Total variations            1.0933333333333333 100.00000000000000
#                                    Phi
#   Phi-samples-total 0.0548780487804877
#                                                          Sigma                  %
#   Variations  Between group                -0.0520454545454545  -4.83700626628176
#   Variations  Between samples Within group  0.0946969696969695   8.80095754418078
#   Variations  Within samples                1.0333333333333334  96.03604872210097
#   Total variations                          1.0759848484848484 100.00000000000000
#                                     Phi
#   Phi-samples-total  0.0396395127789902
#   Phi-samples-group  0.0839489590329078
#   Phi-group-total   -0.0483700626628176
