# The reference values of neutrality_tests_test.cpp, worked out from the
# definitions with R alone: ape's woodmouse data (read with ape, as
# tests/data/woodmouse.fasta holds it), and Fu's Fs in exact rational
# arithmetic (gmp) with the Stirling numbers of the first kind.
#   Rscript tests/stats/neutrality_reference.R
# Needs r-base-core, r-cran-ape and r-cran-gmp; none is needed to build or
# test Rozideve.

suppressMessages({
    library(ape)
    library(gmp)
})

# ln P(K >= h) - ln P(K < h) under Ewens' sampling formula with theta = num/den,
# exactly: P(K = j) = |s(n, j)| theta^j / sum_j |s(n, j)| theta^j.
fs_exact <- function(n, num, den, h) {
    s <- as.bigz(c(1, rep(0, n)))  # |s(1, j)|, j from 1 to n
    if (n > 1) for (m in 1:(n - 1)) s <- m * s + c(as.bigz(0), s[-(n)])
    theta <- as.bigq(num, den)
    terms <- lapply(1:n, function(j) s[j] * theta^j)
    upper <- as.bigq(0)
    lower <- as.bigq(0)
    for (j in 1:n) if (j >= h) upper <- upper + terms[[j]] else lower <- lower + terms[[j]]
    lq <- function(q) log(numerator(q)) - log(denominator(q))
    lq(upper) - lq(lower)
}

an <- function(n) sum(1 / seq_len(n - 1))
bn <- function(n) sum(1 / seq_len(n - 1)^2)

d_star <- function(n, eta, eta_s) {
    a <- an(n); b <- bn(n); a1 <- a + 1 / n
    c <- 2 * (n * a - 2 * (n - 1)) / ((n - 1) * (n - 2))
    d <- c + (n - 2) / (n - 1)^2 + 2 / (n - 1) * (3 / 2 - (2 * a1 - 3) / (n - 2) - 1 / n)
    v <- ((n / (n - 1))^2 * b + a^2 * d - 2 * n * a * (a + 1) / (n - 1)^2) / (a^2 + b)
    u <- n / (n - 1) * (a - n / (n - 1)) - v
    (n / (n - 1) * eta - a * eta_s) / sqrt(u * eta + v * eta^2)
}

f_star <- function(n, k, eta, eta_s) {
    a <- an(n); b <- bn(n); a1 <- a + 1 / n
    v <- ((2 * n^3 + 110 * n^2 - 255 * n + 153) / (9 * n^2 * (n - 1)) + 2 * (n - 1) * a / n^2 - 8 * b / n) /
        (a^2 + b)
    u <- (4 * n^2 + 19 * n + 3 - 12 * (n + 1) * a1) / (3 * n * (n - 1)) / a - v
    (k - (n - 1) / n * eta_s) / sqrt(u * eta + v * eta^2)
}

# Everything over the sites where every sequence holds a, c, g or t.
neutrality <- function(m) {
    m <- toupper(m)
    keep <- apply(m, 2, function(col) all(col %in% c("A", "C", "G", "T")))
    m <- m[, keep, drop = FALSE]
    n <- nrow(m)
    pairs <- combn(n, 2)
    d <- apply(pairs, 2, function(p) sum(m[p[1], ] != m[p[2], ]))
    k <- mean(d)
    bases <- apply(m, 2, function(col) length(unique(col)))
    S <- sum(bases > 1)
    eta <- sum(bases - 1)
    singles <- sapply(seq_len(n), function(i)
        sum(sapply(seq_len(ncol(m)), function(s) sum(m[, s] == m[i, s]) == 1)))
    eta_s <- sum(singles)
    h <- nrow(unique(m))
    x <- tabulate(d + 1, nbins = max(d) + 1) / length(d)
    ragged <- sum(diff(c(x, 0))^2)
    r2 <- sqrt(sum((singles - k / 2)^2) / n) / S
    list(sites = ncol(m), S = S, eta = eta, eta_s = eta_s, h = h, k = k, d = d, sumd = sum(d),
         Fs = fs_exact(n, sum(d), length(d), h), D_star = d_star(n, eta, eta_s),
         F_star = f_star(n, k, eta, eta_s), R2 = r2, raggedness = ragged)
}

show <- function(name, r) {
    cat(sprintf("%s: sites %d S %d eta %d eta_s %d h %d k %.17g (%d/%d)\n", name, r$sites, r$S, r$eta,
                r$eta_s, r$h, r$k, r$sumd, length(r$d)))
    cat(sprintf("  Fs %.17g D_star %.17g F_star %.17g R2 %.17g raggedness %.17g\n", r$Fs, r$D_star,
                r$F_star, r$R2, r$raggedness))
    cat("  pairs by distance:", tabulate(r$d + 1, nbins = max(r$d) + 1), "\n")
}

data(woodmouse)
show("woodmouse", neutrality(as.character(woodmouse)))

fixture <- function(rows) do.call(rbind, strsplit(rows, ""))
# A site with three bases (A, C, G at site 1): eta 2, eta_s 2 (C and G).
show("three bases", neutrality(fixture(c("AAC", "CAC", "GAT", "AAT"))))
show("four records", neutrality(fixture(c("ACGTAC", "ACGTAA", "ATGTAC", "TCGAAC"))))

# Fu's Fs alone: n, theta = num/den, h.
for (case in list(c(4, 5, 6, 3), c(30, 7, 2, 12), c(60, 1, 2, 40), c(60, 30, 1, 5), c(120, 3, 1, 2),
                  c(50, 1, 10, 50), c(200, 40, 1, 199)))
    cat(sprintf("Fs(n %d, theta %d/%d, h %d) = %.17g\n", case[1], case[2], case[3], case[4],
                fs_exact(case[1], case[2], case[3], case[4])))

# The mismatch distribution of woodmouse over the complete rule's sites: the
# moments over the pairs, the estimates of Rogers (1995) and both expected
# distributions at a few distances, summed term by term.
w <- neutrality(as.character(woodmouse))
m <- mean(w$d)
v <- mean((w$d - m)^2)
theta0 <- if (v > m) sqrt(v - m) else 0
tau <- m - theta0
if (tau < 0) { tau <- 0; theta0 <- m }
cat(sprintf("woodmouse mismatch: mean %.17g variance %.17g tau %.17g theta0 %.17g\n", m, v, tau, theta0))
for (i in c(0, 2, 11, 20))
    cat(sprintf("  i %d: constant %.17g expansion %.17g\n", i, m^i / (1 + m)^(i + 1),
                exp(-tau) * sum(sapply(0:i, function(j)
                    tau^j / factorial(j) * theta0^(i - j) / (1 + theta0)^(i - j + 1)))))

# Under the pairwise rule, each pair's differences at the sites both hold a
# base: ape's dist.dna with pairwise deletion.
pd <- as.vector(dist.dna(woodmouse, "N", pairwise.deletion = TRUE))
cat("woodmouse pairwise pairs by distance:", tabulate(pd + 1, nbins = max(pd) + 1), "\n")
