-- PostgreSQL only, after schema.sql, run by the owner of the suite's tables in the suite's
-- database: the role the remote service connects as. It reads the suite's tables, writes rows
-- only of those the suite's programs write, and nothing else: it owns no table, cannot create
-- one (not even a temporary one, which would hide a table of the same name), and cannot call the
-- functions that reach beyond one call's rows. Give it a password
-- (ALTER ROLE tf_service PASSWORD '...') or a pg_hba.conf entry.
CREATE ROLE tf_service LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO tf_service;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO tf_service;
-- Fee lines, fee summaries, processing flags and payments.
GRANT INSERT, UPDATE, DELETE ON TFT08, TFM05, TFM06, TFT09 TO tf_service;
-- Every role but the owners loses these in this database: temporary tables; the session's
-- settings (set_config); advisory locks held beyond a transaction (the service's own turns are
-- transaction locks, released with the call); sleeping; large objects. The service still
-- releases after every call any session lock a function it called took (pg_advisory_unlock_all).
DO 'DECLARE
    f regprocedure;
BEGIN
    EXECUTE format(''REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC'', current_database());
    FOR f IN
        SELECT p.oid::regprocedure FROM pg_proc p
        JOIN pg_namespace n ON n.oid = p.pronamespace
        WHERE n.nspname = ''pg_catalog''
          AND (p.proname = ''set_config''
               OR (p.proname ~ ''^pg_(try_)?advisory_'' AND p.proname !~ ''xact''
                   AND p.proname <> ''pg_advisory_unlock_all'')
               OR p.proname ~ ''^pg_sleep''
               OR p.proname ~ ''^lo_'' OR p.proname IN (''loread'', ''lowrite''))
    LOOP
        EXECUTE format(''REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC'', f);
    END LOOP;
END';
