/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A library that holds nothing but its version block. */
int version_probe(void)
{
    return 1;
}
